// Runs inside the program's module before it starts.
//
// Saved progress: /data is the browser's IndexedDB (IDBFS). Every change of a file under it (a
// write, a rename, a removal) schedules a write-back at the end of the current turn, so a reload
// or a closed tab keeps what was saved; one write-back runs at a time, and a change during one
// schedules another.
// The packed pictures and sounds are the program's to decode: the browser's preload decoders
// would only spend the start-up time on copies nobody uses.
Module.noImageDecoding = true;
Module.noAudioDecoding = true;

Module.preRun = Module.preRun || [];
// Read back while the assets unpack and the code compiles; main waits for it.
Module.preRun.push(function() {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("fruitplay-data");
  FS.syncfs(true, function(err) {
    if (err) console.warn("fruitplay: the saved progress could not be read", err);
    Module.fruitplayDataReady = true;
    removeRunDependency("fruitplay-data");
  });
});
Module.preRun.push(function() {
  var syncing = false, again = false, scheduled = false;
  function writeBack() {
    scheduled = false;
    if (!Module.fruitplayDataReady) return;   // not read back yet: nothing to lose
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) console.warn("fruitplay: progress could not be saved", err);
      Module.fruitplayWrites = (Module.fruitplayWrites || 0) + 1;
      if (again) { again = false; schedule(); }
    });
  }
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(writeBack, 0);
  }
  function underData(path) { return typeof path === "string" && path.indexOf("/data/") === 0; }
  function wrap(name, pathOf) {
    var original = FS[name];
    FS[name] = function() {
      var result = original.apply(FS, arguments);
      if (underData(pathOf.apply(null, arguments))) schedule();
      return result;
    };
  }
  var streamPath = function(stream) { return stream && stream.path; };
  var firstArgument = function(path) { return typeof path === "string" ? path : (path && path.path); };
  wrap("write", streamPath);
  wrap("rename", function(from, to) { return underData(to) ? to : from; });
  wrap("unlink", firstArgument);
  wrap("rmdir", firstArgument);
  wrap("truncate", firstArgument);
  wrap("ftruncate", function(fd) { var s = FS.getStream(fd); return s && s.path; });
  Module.fruitplaySave = schedule;
  addEventListener("pagehide", schedule);
});
