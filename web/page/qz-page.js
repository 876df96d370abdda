// The page around the app (qz.js, qz.wasm): the canvas's size, the options from the address's
// query, the page's local host (the recorder of research and analytics hits, the demo tables),
// the hidden input that raises a phone's keyboard, and waking the frame loop when it idles.
//
// Query options (as the desktop launcher's): ?level=N ?seed=N ?locale=he-IL ?master=URL
// ?autoplay=1 ?fast=1.
(function () {
  'use strict';
  var config = window.qzConfig || {};
  var query = new URLSearchParams(location.search);
  // The page's folder, without the trailing slash: "{{BASE}}" in tables beside the page.
  var base = new URL('.', location.href).href.replace(/\/$/, '');

  function isWebAddress(text) { return /^https?:\/\//i.test(text || ''); }
  function flag(name) { var v = query.get(name); return v === '1' || v === 'true' || v === 'yes'; }
  function whole(name) {
    var v = query.get(name);
    return v !== null && /^[0-9]{1,15}$/.test(v) ? Number(v) : undefined;
  }

  // --- Where the page runs, for the device facts of the records ------------------------------
  function platformOf(ua) {
    if (/Android/i.test(ua)) return 'Android';
    if (/iPhone|iPod/i.test(ua)) return 'iOS';
    if (/iPad/i.test(ua) || (/Macintosh/i.test(ua) && navigator.maxTouchPoints > 1)) return 'iPadOS';
    if (/Windows/i.test(ua)) return 'Windows';
    if (/Mac OS X|Macintosh/i.test(ua)) return 'macOS';
    if (/CrOS/i.test(ua)) return 'ChromeOS';
    if (/Linux/i.test(ua)) return 'Linux';
    return 'unknown';
  }
  function browserOf(ua) {
    var m;
    if ((m = ua.match(/Edg(?:e|A|iOS)?\/(\d+)/))) return 'Edge ' + m[1];
    if ((m = ua.match(/(?:OPR|Opera)\/(\d+)/))) return 'Opera ' + m[1];
    if ((m = ua.match(/SamsungBrowser\/(\d+)/))) return 'Samsung ' + m[1];
    if ((m = ua.match(/Firefox\/(\d+)/)) || (m = ua.match(/FxiOS\/(\d+)/))) return 'Firefox ' + m[1];
    if ((m = ua.match(/(?:Headless)?Chrom(?:e|ium)\/(\d+)/)) || (m = ua.match(/CriOS\/(\d+)/))) return 'Chrome ' + m[1];
    if ((m = ua.match(/Version\/(\d+).*Safari/))) return 'Safari ' + m[1];
    return 'browser';
  }

  // --- Options --------------------------------------------------------------------------------
  var master = query.get('master');
  if (master !== null && !isWebAddress(master)) {
    console.warn('qz: ?master must be an http or https address; using the configured tables');
    master = null;
  }
  var localRecorder = !config.researchUrl && !config.analyticsUrl;
  var options = {
    level: whole('level'),
    seed: whole('seed'),
    locale: query.get('locale') || (navigator.languages && navigator.languages[0]) || navigator.language || 'en',
    autoplay: flag('autoplay'),
    fast: flag('fast'),
    masterUrl: master || config.masterUrl || base + '/demo/master.csv?gid=0&single=true&output=csv',
    researchUrl: config.researchUrl || base + '/appdata/qzblockdata2018.php',
    analyticsUrl: config.analyticsUrl || base + '/collect',
    localRecorder: localRecorder,
    platform: platformOf(navigator.userAgent),
    browser: browserOf(navigator.userAgent),
  };

  // --- The local recorder: hits stay in the page ----------------------------------------------
  // window.qzRecorder.research and .analytics hold one entry a hit, { received, fields }, as the
  // desktop's demo server writes them; read them from the browser's console or from a test.
  var recorder = { research: [], analytics: [] };
  window.qzRecorder = recorder;
  function fieldsOf(params) {
    var fields = {};
    params.forEach(function (value, name) { fields[name] = value; });
    return fields;
  }
  function pathOf(url) { var i = url.indexOf('?'); return i < 0 ? url : url.slice(0, i); }

  var host = {
    // A Promise of a Response when the page itself answers, else null (the network answers).
    answer: function (method, url, headers, body) {
      if (localRecorder && pathOf(url) === options.researchUrl) {
        recorder.research.push({ received: new Date().toISOString(), fields: fieldsOf(new URL(url).searchParams) });
        return Promise.resolve(new Response('OK', { status: 200 }));
      }
      if (localRecorder && pathOf(url) === options.analyticsUrl) {
        var text = method === 'POST' ? new TextDecoder().decode(body) : new URL(url).search.slice(1);
        recorder.analytics.push({ received: new Date().toISOString(), fields: fieldsOf(new URLSearchParams(text)) });
        return Promise.resolve(new Response('', { status: 200 }));
      }
      // Tables beside the page name each other through "{{BASE}}", the page's folder, so the
      // folder works wherever it is published.
      if (method === 'GET' && url.indexOf(base + '/') === 0 && /\.csv$/i.test(pathOf(url))) {
        return fetch(url, { cache: 'no-store' }).then(function (response) {
          if (!response.ok) return response;
          return response.text().then(function (text) {
            return new Response(text.split('{{BASE}}').join(base), { status: response.status, headers: { 'Content-Type': 'text/csv; charset=utf-8' } });
          });
        });
      }
      return null;
    },
  };

  // --- The canvas fills the page, portrait --------------------------------------------------
  var canvas = document.getElementById('canvas');
  var typing = document.getElementById('qz-typing');
  var kMaxAspect = 0.75; // width to height: on a landscape screen the stage stays upright
  function layout() {
    // While the phone's keyboard is up the page shrinks; the stage keeps its size.
    if (document.activeElement === typing) return;
    var h = window.innerHeight, w = Math.min(window.innerWidth, Math.floor(h * kMaxAspect));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((window.innerWidth - w) / 2) + 'px';
  }
  layout();
  addEventListener('resize', layout);

  // --- Waking the frame loop ------------------------------------------------------------------
  var Module = window.Module = window.Module || {};
  var wakeTimer = null;
  Module.qzWake = function () { if (Module.calledRun && Module._qz_web_wake) Module._qz_web_wake(); };
  Module.qzWakeAfter = function (ms) {
    clearTimeout(wakeTimer);
    wakeTimer = setTimeout(Module.qzWake, Math.max(0, ms));
  };
  ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'mousedown', 'mousemove',
   'mouseup', 'keydown', 'keyup', 'wheel', 'resize', 'visibilitychange', 'focus', 'blur'].forEach(function (type) {
    addEventListener(type, function () { Module.qzWake(); }, { capture: true, passive: true });
  });

  // --- The phone's keyboard for the name field ----------------------------------------------
  var keyboard = { wanted: false, value: '', composing: false };
  function pixelsPerCss() { return canvas.width / Math.max(1, canvas.clientWidth); }
  keyboard.update = function (wanted, text, x, y, w, h) {
    keyboard.wanted = wanted;
    if (!wanted) {
      if (document.activeElement === typing) typing.blur();
      typing.style.display = 'none';
      layout();
      return;
    }
    var k = pixelsPerCss();
    typing.style.display = 'block';
    typing.style.left = (canvas.offsetLeft + x / k) + 'px';
    typing.style.top = (y / k) + 'px';
    typing.style.width = Math.max(40, w / k) + 'px';
    typing.style.height = Math.max(20, h / k) + 'px';
  };
  // The input holds only what was typed since it took the focus; the app's field has the rest.
  typing.addEventListener('focus', function () {
    typing.value = '';
    keyboard.value = '';
  });
  // Focus must come from the touch itself for a phone to show its keyboard.
  function raise() { if (keyboard.wanted && document.activeElement !== typing) typing.focus({ preventScroll: true }); }
  canvas.addEventListener('touchend', raise);
  canvas.addEventListener('mouseup', raise);
  function edit(backspaces, text) {
    var ptr = Module.allocateUTF8(text);
    Module._qz_web_edit(backspaces, ptr);
    Module._free(ptr);
  }
  // What the input's text lost at its end and gained since the last look, in code points.
  typing.addEventListener('input', function () {
    var before = Array.from(keyboard.value), after = Array.from(typing.value), same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) same++;
    edit(before.length - same, after.slice(same).join(''));
    keyboard.value = typing.value;
  });
  typing.addEventListener('compositionstart', function () { keyboard.composing = true; });
  typing.addEventListener('compositionend', function () { keyboard.composing = false; });
  typing.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') typing.blur();
    // An empty input has nothing to delete, but the field may still hold text.
    else if (event.key === 'Backspace' && typing.value === '') edit(1, '');
  });
  typing.addEventListener('blur', layout);

  // --- Asking the running app (WebProbe.h), for tests and the console ----------------------
  window.qzProbe = function (question) {
    if (!Module.calledRun || !Module._qz_web_probe) return null;
    var q = Module.allocateUTF8(question);
    var answer = Module._qz_web_probe(q, canvas.clientWidth / Math.max(1, canvas.width));
    Module._free(q);
    var text = Module.UTF8ToString(answer);
    Module._free(answer);
    return JSON.parse(text);
  };

  // --- The module -------------------------------------------------------------------------------
  Module.canvas = canvas;
  Module.qzOptions = options;
  Module.qzHost = host;
  Module.qzKeyboard = keyboard;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.log(text); };
  // The robot's exit code (?autoplay=1), for tests.
  Module.qzFinished = function (code) { window.qzExitCode = code; console.log('qz: finished with exit code ' + code); };
})();
