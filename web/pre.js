// Runs inside the module before main: the data folder kept in the page's lasting storage, the
// command line from the address, and the page's visibility passed to the game.

// "?args=--seed 3 --autoplay" on the address adds flags, as on the desktop's command line.
Module['arguments'] = ['--data-dir', '/data'];
(function () {
  var extra = new URLSearchParams(location.search).get('args');
  if (extra) Module['arguments'] = Module['arguments'].concat(extra.split(' ').filter(function (a) { return a; }));
})();

// The data folder lives in memory and is copied to IndexedDB: read back before main starts, and
// written after every save (PersistDataDir). A save that comes while a copy runs goes in the next.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('pocket-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Storage: cannot read the saved data (' + err + '); starting without it');
    removeRunDependency('pocket-data');
  });
});
Module['pocketSyncs'] = 0;
(function () {
  var running = false;
  var again = false;
  // Whether every save so far has reached the storage (the browser test asks).
  Module['pocketStored'] = function () {
    return !running && !again;
  };
  Module['pocketPersist'] = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.warn('Storage: cannot keep the saved data (' + err + ')');
      else Module['pocketSyncs']++;
      if (again) {
        again = false;
        Module['pocketPersist']();
      }
    });
  };
})();

// Where the game shows the button labelled `label`, in the page's CSS pixels, or null: the
// browser test aims its finger with it.
Module['pocketFindButton'] = function (label) {
  var size = lengthBytesUTF8(label) + 1;
  var text = _malloc(size);
  stringToUTF8(label, text, size);
  var out = _malloc(8);
  var found = Module['_pocket_find_button'](text, out);
  var x = HEAPF32[out >> 2];
  var y = HEAPF32[(out >> 2) + 1];
  _free(text);
  _free(out);
  if (!found) return null;
  var r = Module['canvas'].getBoundingClientRect();
  return [r.left + x * r.width / Module['canvas'].width, r.top + y * r.height / Module['canvas'].height];
};

// A hidden page runs no frames: the game hears of it at once, so that it saves while it can.
(function () {
  function tell(hidden) {
    if (runtimeInitialized && Module['_pocket_page_hidden']) Module['_pocket_page_hidden'](hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () { tell(document.hidden); });
  window.addEventListener('pagehide', function () { tell(true); });
  window.addEventListener('pageshow', function () { tell(document.hidden); });
})();
