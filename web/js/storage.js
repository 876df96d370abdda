// The app's data directory in the browser: /qzdata in Emscripten's file system, kept in IndexedDB
// (IDBFS). The runtime writes every file atomically (a temporary file renamed over the old one);
// each rename in the directory asks for a sync, and a write counts as stored once the sync after
// it has finished (`synced` reaches the count it had). IDBFS writes a sync in one IndexedDB
// transaction, so a tab closed during a sync keeps the files of the last finished one, each whole.
Module.qzStorage = (function () {
  var dir = '/qzdata';
  var state = { dir: dir, requested: 0, synced: 0, failures: 0, syncing: false, again: false };

  function sync() {
    state.syncing = true;
    var target = state.requested;
    FS.syncfs(false, function (error) {
      state.syncing = false;
      if (error) {
        state.failures++;
        console.warn('storage: saving to IndexedDB failed: ' + error);
      } else {
        state.synced = target;
      }
      if (state.again) {
        state.again = false;
        sync();
      }
    });
  }

  state.request = function () {
    state.requested++;
    if (state.syncing) state.again = true;
    else sync();
  };
  state.settled = function () { return !state.syncing && state.synced === state.requested; };

  // Loads the stored files into the directory, then calls done (also when IndexedDB is not
  // available, as in some private modes: the app then runs on what this tab writes).
  state.mount = function (done) {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename.apply(FS, arguments);
      if (String(to).indexOf(dir + '/') === 0) state.request();
    };
    FS.syncfs(true, function (error) {
      if (error) console.warn('storage: cannot read the stored files from IndexedDB: ' + error);
      done();
    });
  };
  // A tab that is hidden may be closed without another chance: whatever is pending goes now.
  addEventListener('pagehide', function () { if (!state.settled()) state.request(); });
  return state;
})();
