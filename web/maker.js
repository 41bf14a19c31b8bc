// Makes the game's pictures and sounds beside the page: a second instance of
// the game's own module (compiled once, by the page, and handed over), whose
// asset generator answers the page's requests in the order they come. The
// page's main thread then only copies the bytes in, so neither its start-up
// nor its frames wait on a picture being made.
//
//   page -> worker   { module, js }                once: start the instance
//                    { path, sound, titleWidth }   make one (titleWidth: the title's, 0 for others)
//   worker -> page   { path, sound, width, height, rate, loop, bytes }   bytes empty: no such asset
//                    { failed }                    the instance did not start: the page makes its own
'use strict';
var queue = [];
var ready = false;

self.onmessage = function (e) {
  var m = e.data;
  if (m.module) {
    start(m);
    return;
  }
  queue.push(m);
  if (ready) drain();
};

function start(m) {
  self.Module = {
    noInitialRun: true,  // no main(): nothing here reads the data file
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    instantiateWasm: function (imports, done) {
      WebAssembly.instantiate(m.module, imports).then(function (instance) {
        done(instance, m.module);
      }, fail);
      return {};
    },
    onRuntimeInitialized: function () {
      ready = true;
      drain();
    },
    onAbort: fail
  };
  try {
    importScripts(m.js);
  } catch (e) {
    fail(e);
  }
}

function fail(why) {
  ready = false;
  queue = [];
  self.postMessage({ failed: String(why) });
  self.onmessage = null;
}

function drain() {
  while (queue.length) {
    var q = queue.shift();
    // The instance posts what it made itself (slime_maker_make).
    Module.ccall('slime_maker_make', null, ['number', 'string', 'number'], [q.sound ? 1 : 0, q.path, q.titleWidth || 0]);
  }
}
