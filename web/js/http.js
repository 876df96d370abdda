// The transfers of the browser build's HttpClient (src/runtime/HttpFetch.cpp), on fetch. The
// rules are the desktop client's: an idle time-out (no byte for idleMs, also before the answer
// starts), a low-speed window (fewer than lowBytesPerSecond over a whole window is a stall), a cap
// on the body (a declared length over it is refused before the body arrives). Redirects are
// followed by the browser. A failure of the network itself (refused, DNS, TLS, a cross-origin
// read the host does not allow) is only "TypeError" to a page, so it counts as an I/O failure,
// as refused connections do on the desktop. The page's own host (Module.qzHost, see qz-page.js)
// may answer a request instead of the network: the local recorder and the demo tables.
Module.qzHttp = (function () {
  var running = new Map(); // id -> { controller, timers }
  var FAIL_NONE = 0, FAIL_IO = 1, FAIL_OTHER = 3;
  var IDLE = 1, STALLED = 2, TOO_LARGE = 4;

  function finish(id, failure, status, flags, bytes, url, error) {
    var entry = running.get(id);
    if (!entry) return; // cancelled
    running.delete(id);
    entry.stopTimers();
    var bodyPtr = 0, length = bytes ? bytes.length : 0;
    if (length > 0) {
      bodyPtr = _malloc(length);
      HEAPU8.set(bytes, bodyPtr);
    }
    var urlPtr = allocateUTF8(url || '');
    var errorPtr = allocateUTF8(error || '');
    _qz_http_finished(id, failure, status, flags, bodyPtr, length, urlPtr, errorPtr);
    _free(urlPtr);
    _free(errorPtr);
    if (Module.qzWake) Module.qzWake();
  }

  function join(chunks, total) {
    var out = new Uint8Array(total), at = 0;
    for (var i = 0; i < chunks.length; i++) { out.set(chunks[i], at); at += chunks[i].length; }
    return out;
  }

  async function run(id, entry, method, url, headers, body, limits) {
    var init = { method: method, headers: headers, signal: entry.controller.signal, cache: 'no-store', redirect: 'follow' };
    if (method === 'POST') init.body = body;
    var response;
    try {
      var local = Module.qzHost && Module.qzHost.answer(method, url, headers, body);
      response = local ? await local : await fetch(url, init);
    } catch (e) {
      if (!running.has(id)) return;
      finish(id, FAIL_IO, 0, entry.flags, null, url, entry.reason || ('network error: ' + (e && e.message ? e.message : e)));
      return;
    }
    entry.activity();
    var declared = Number(response.headers.get('Content-Length'));
    if (declared > limits.maxBodyBytes) {
      entry.controller.abort();
      finish(id, FAIL_IO, response.status, TOO_LARGE, null, response.url || url, 'response body over ' + limits.maxBodyBytes + ' bytes');
      return;
    }
    var chunks = [], total = 0;
    try {
      if (response.body && response.body.getReader) {
        var reader = response.body.getReader();
        for (;;) {
          var part = await reader.read();
          if (part.done) break;
          entry.moved(part.value.length);
          total += part.value.length;
          if (total > limits.maxBodyBytes) {
            entry.controller.abort();
            finish(id, FAIL_IO, response.status, TOO_LARGE, null, response.url || url, 'response body over ' + limits.maxBodyBytes + ' bytes');
            return;
          }
          chunks.push(part.value);
        }
      } else {
        var whole = new Uint8Array(await response.arrayBuffer());
        chunks.push(whole);
        total = whole.length;
      }
    } catch (e) {
      if (!running.has(id)) return;
      finish(id, FAIL_IO, response.status, entry.flags, null, response.url || url, entry.reason || ('connection reset: ' + e));
      return;
    }
    var bytes = join(chunks, total);
    var effective = response.url || url;
    if (response.status >= 400)
      finish(id, FAIL_IO, response.status, 0, bytes, effective, 'HTTP status ' + response.status);
    else
      finish(id, FAIL_NONE, response.status, 0, bytes, effective, '');
  }

  return {
    start: function (id, method, url, headers, body, idleMs, lowBytesPerSecond, lowWindowMs, maxBodyBytes) {
      var controller = new AbortController();
      var entry = { controller: controller, flags: 0, reason: '' };
      var idleTimer = null, windowTimer = null, windowBytes = 0, windowStart = performance.now();
      entry.stopTimers = function () { clearTimeout(idleTimer); clearInterval(windowTimer); };
      var stop = function (flag, reason) {
        entry.flags |= flag;
        entry.reason = reason;
        controller.abort();
      };
      entry.activity = function () {
        if (idleMs > 0) {
          clearTimeout(idleTimer);
          idleTimer = setTimeout(function () { stop(IDLE, 'no data for ' + idleMs + ' ms'); }, idleMs);
        }
      };
      entry.moved = function (n) { windowBytes += n; entry.activity(); };
      if (lowBytesPerSecond > 0 && lowWindowMs > 0) {
        windowTimer = setInterval(function () {
          var now = performance.now(), elapsed = now - windowStart;
          if (windowBytes * 1000 < lowBytesPerSecond * elapsed)
            stop(STALLED, 'stalled below ' + lowBytesPerSecond + ' bytes a second for ' + lowWindowMs + ' ms');
          windowStart = now;
          windowBytes = 0;
        }, lowWindowMs);
      }
      running.set(id, entry);
      entry.activity();
      var headerObject = new Headers();
      try {
        headers.forEach(function (h) { headerObject.append(h[0], h[1]); });
      } catch (e) {
        setTimeout(function () { finish(id, FAIL_OTHER, 0, 0, null, url, 'bad request header: ' + e.message); }, 0);
        return;
      }
      run(id, entry, method, url, headerObject, body, { maxBodyBytes: maxBodyBytes });
    },
    cancel: function (id) {
      var entry = running.get(id);
      if (!entry) return;
      running.delete(id);
      entry.stopTimers();
      entry.controller.abort();
    },
    activeCount: function () { return running.size; },
  };
})();
