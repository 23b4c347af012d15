// The page of a web site made by vtpack web. It fetches game.json, puts the game's files under
// /game and the fonts under /fonts in the engine's file system, and starts the engine. With
// ?frames=N the engine runs the game on the virtual clock for N frames (as --headless does) and
// the page shows frame N on the canvas. Otherwise the page waits for a click (browsers allow
// sound only after one) and the engine plays on the canvas, its frame step in the browser's main
// loop; the save folder lives in IndexedDB, copied there after every file the engine replaces.
// An engine that ends with an error shows the error on the canvas and in the console.
// window.veltan reports the run to tests (status, error, times, storage).
#include "web.h"

namespace vt::vtpack {

// WebPage hands back one page string, built on the first call as a function-local static and
// shared by every later call, so each site written gets identical bytes. The page's script needs
// files beside it: game.json with a "files" array, whose entries each have a path under game/ as
// their first element, and a "fonts" array of names under fonts/, plus veltan.js. It also needs
// the engine to call the hooks veltanShowMessage and veltanPersist that the script puts on Module.
const std::string& WebPage() {
  // The raw-string delimiter "page" lets the HTML and JavaScript hold )" freely; the literal ends
  // only at )page". In the script, window.Module is set before veltan.js is appended so the engine
  // finds its hooks. When the runtime is ready, start loads all files in parallel and only then
  // calls main. A query of frames=abc gives NaN and frames=0 gives 0; both fail !(frames > 0) and
  // end with status -1. finish acts once: later calls, such as an abort after exit, are ignored.
  // Exit statuses 0 and 3 both count as success.
  static const std::string page = R"page(<!doctype html>
<html lang="ja">
<head>
<meta charset="utf-8">
<title>VEL-TAN</title>
<style>
html, body { margin: 0; background: #000; }
canvas { display: block; margin: 0 auto; }
.veltan-message { position: fixed; left: 50%; top: 40%; transform: translate(-50%, -50%); max-width: 80%;
  white-space: pre-wrap; background: #eee; color: #000; border: 1px solid #888; padding: 1em 1.5em;
  font: 15px sans-serif; cursor: pointer; }
</style>
</head>
<body>
<canvas id="canvas" width="640" height="480"></canvas>
<script>
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const frames = params.has('frames') ? Number(params.get('frames')) : null;
  const canvas = document.getElementById('canvas');
  const stderr = [];
  let resolveFinished;
  const state = window.veltan = {
    done: false, status: null, error: null, frames: frames,
    startMs: performance.now(), startedMs: null, finishedMs: null,
    finished: new Promise(function (r) { resolveFinished = r; }),
    playing: false, persisted: 0, storageError: null,
  };

  // A message in the canvas (the page has no other text) and in the console.
  function show(text) {
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = '#fff';
    ctx.font = '16px sans-serif';
    let y = 28;
    for (const paragraph of text.split('\n')) {
      let line = '';
      for (const ch of paragraph) {
        if (ctx.measureText(line + ch).width > canvas.width - 32) { ctx.fillText(line, 16, y); y += 22; line = ''; }
        line += ch;
      }
      ctx.fillText(line, 16, y);
      y += 22;
    }
  }

  function finish(status, error) {
    if (state.done) return;
    state.done = true;
    state.status = status;
    state.error = error;
    state.finishedMs = performance.now();
    if (error) {
      console.error('veltan: ' + error);
      show(error);
    }
    resolveFinished(state);
  }

  // Frame N, as the engine wrote it, drawn pixel for pixel (no colour conversion or scaling).
  async function showFrame() {
    const png = Module.FS.readFile('/out/frame.png');
    const bitmap = await createImageBitmap(new Blob([png], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
  }

  async function fetchInto(url, path) {
    const response = await fetch(url);
    if (!response.ok) throw new Error('cannot load ' + url + ' (' + response.status + ')');
    const data = new Uint8Array(await response.arrayBuffer());
    Module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')) || '/');
    Module.FS.writeFile(path, data);
  }

  async function start() {
    try {
      const list = await (await fetch('game.json')).json();
      const loads = list.files.map(function (f) {
        return fetchInto('game/' + f[0].split('/').map(encodeURIComponent).join('/'), '/game/' + f[0]);
      });
      for (const font of list.fonts) loads.push(fetchInto('fonts/' + encodeURIComponent(font), '/fonts/' + font));
      await Promise.all(loads);
    } catch (e) {
      finish(-1, 'the game could not be loaded: ' + e.message);
      return;
    }
    if (frames === null) {
      await openSaves();
      waitForClick();
      return;
    }
    if (!(frames > 0)) {
      finish(-1, 'frames must be a positive number of frames');
      return;
    }
    Module.FS.mkdirTree('/out');
    state.startedMs = performance.now();
    Module.callMain(['--game', '/game', '--headless', '--max-frames', String(frames),
                     '--screenshot', frames + ':/out/frame.png']);
  }

  // The game's save folder is kept in IndexedDB: read back before the engine starts, written
  // after each file the engine replaces (one sync at a time; a write during a sync is followed
  // by another). A full store is reported; the file stays in the engine's memory meanwhile.
  const SAVES = '/game/save';
  let syncing = false, syncAgain = false;
  function openSaves() {
    return new Promise(function (resolve) {
      const IDBFS = Module.FS.filesystems.IDBFS;
      if (!IDBFS) { state.storageError = 'no IndexedDB file system in this build'; resolve(); return; }
      try {
        Module.FS.mkdirTree(SAVES);
        Module.FS.mount(IDBFS, {}, SAVES);
      } catch (e) {
        state.storageError = 'the save folder cannot be kept: ' + e.message;
        resolve();
        return;
      }
      Module.FS.syncfs(true, function (err) {
        if (err) state.storageError = 'the saved games cannot be read: ' + err;
        resolve();
      });
    });
  }
  function persist() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        const full = String(err).indexOf('Quota') >= 0 || (err.name && err.name.indexOf('Quota') >= 0);
        state.storageError = full ? 'the browser\'s storage for this site is full: the game was not saved'
                                  : 'the game could not be saved in the browser: ' + err;
        console.error('veltan: ' + state.storageError);
      } else {
        state.persisted++;
      }
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }

  // The start screen: the browser plays sound only after a click or a key.
  function waitForClick() {
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = '#fff';
    ctx.font = '24px sans-serif';
    ctx.textAlign = 'center';
    ctx.fillText('\u30AF\u30EA\u30C3\u30AF\u3067\u958B\u59CB / Click to start', canvas.width / 2, canvas.height / 2);
    ctx.textAlign = 'start';
    state.waiting = true;
    function go() {
      canvas.removeEventListener('click', go);
      window.removeEventListener('keydown', go);
      state.waiting = false;
      state.playing = true;
      state.startedMs = performance.now();
      Module.callMain(['--game', '/game']);
    }
    canvas.addEventListener('click', go);
    window.addEventListener('keydown', go);
  }

  // A message box of the engine, over the canvas until clicked (the engine has gone on with
  // its default answer: the page cannot make it wait).
  function message(caption, text) {
    console.warn('veltan: [' + caption + '] ' + text);
    const box = document.createElement('div');
    box.className = 'veltan-message';
    box.textContent = (caption ? caption + '\n\n' : '') + text;
    box.addEventListener('click', function () { box.remove(); });
    document.body.appendChild(box);
  }

  window.Module = {
    veltanShowMessage: message,
    veltanPersist: function (path) { if (path.indexOf(SAVES + '/') === 0) persist(); },
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); stderr.push(text); },
    onRuntimeInitialized: start,
    onAbort: function (what) { finish(-1, 'the engine stopped: ' + what + '\n' + stderr.join('\n')); },
    onExit: function (status) {
      // 3: the frame limit was reached, the normal end of a run on the virtual clock.
      if (status !== 0 && status !== 3) {
        finish(status, stderr.join('\n') || 'the engine ended with status ' + status);
        return;
      }
      if (frames === null) { finish(status, null); return; }
      showFrame().then(function () { finish(status, null); },
                       function (e) { finish(status, 'frame ' + frames + ' was not written: ' + e.message); });
    },
  };
  const script = document.createElement('script');
  script.src = 'veltan.js';
  script.onerror = function () { finish(-1, 'veltan.js could not be loaded'); };
  document.body.appendChild(script);
})();
</script>
</body>
</html>
)page";
  // The same static string is returned on every call, so a caller may keep the reference for the
  // life of the program.
  return page;
}

}  // namespace vt::vtpack
