// The page around the game: the canvas in a portrait box, the loading bar, the options from the address,
// the service worker, and window.quorvandell (the automation dump and node positions) for tests.
(function () {
  'use strict';
  const files = window.QV_FILES || {};
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const errors = [];

  // The game is made for a portrait screen: a wider one shows it in the middle with bars beside it, as
  // a window of that shape would; a taller or squarer one (a phone, a tablet) is filled.
  const kMinHeightPerWidth = 4 / 3;
  function layout() {
    const w = window.innerWidth, h = window.innerHeight;
    const width = Math.min(w, Math.floor(h / kMinHeightPerWidth));
    canvas.style.width = width + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((w - width) / 2) + 'px';
    canvas.style.top = '0px';
    return {width: width, height: h};
  }
  const box = layout();
  window.addEventListener('resize', layout);

  // ?seed=7&clock=2024-01-01T09:00:00&language=ko&save=NAME&skip-intro: the same options a command line takes.
  const query = new URLSearchParams(location.search);
  const args = ['--window', box.width + 'x' + box.height];
  for (const name of ['seed', 'clock', 'language']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  for (const flag of ['quiet', 'skip-intro']) {
    if (query.has(flag)) args.push('--' + flag);
  }
  const save = (query.get('save') || 'default').replace(/[^A-Za-z0-9_-]/g, '') || 'default';
  args.push('--data-dir', '/saves/' + save);
  // A site that runs its own cloud names it in a script before this one (window.QV_DEPLOYMENT, the
  // object of Config/deployment.json); the address bar cannot, so a link never points the game elsewhere.
  const deployment = window.QV_DEPLOYMENT && typeof window.QV_DEPLOYMENT === 'object' ? JSON.stringify(window.QV_DEPLOYMENT) : null;
  if (deployment) args.push('--deployment', '/deployment.json');

  function show(text) {
    loading.style.display = 'flex';
    document.getElementById('bar').style.display = 'none';
    message.textContent = text;
  }

  const started = performance.now();
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: deployment ? [() => Module.FS.writeFile('/deployment.json', deployment)] : [],
    qvSaveName: save,
    locateFile: (name) => files[name] || name,
    print: (text) => console.log(text),
    printErr: (text) => { errors.push(text); console.warn(text); },
    // The data package reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) fill.style.width = Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
    },
    qvOnRunning: () => {
      fill.style.width = '100%';
      loading.style.display = 'none';
      canvas.focus();
      window.quorvandell.startedMs = performance.now() - started;
    },
    qvOnFirstFrame: () => { window.quorvandell.firstFrameMs = performance.now(); },
    // The game stops only when it could not start (a save in use elsewhere, no storage): say why.
    onExit: (code) => {
      if (code !== 0) show(errors.length ? errors[errors.length - 1] : 'The game stopped (' + code + ').');
      window.quorvandell.exitCode = code;
    },
    onAbort: (what) => show('The game stopped: ' + what),
  };

  // For tests and players' own scripts: the same dump a desktop script writes, and where to touch a node.
  window.quorvandell = {
    exitCode: null,
    startedMs: null,
    firstFrameMs: null,  // from navigation to the first picture drawn
    errors: errors,
    running: () => window.quorvandell.startedMs !== null && window.quorvandell.exitCode === null,
    dump: () => JSON.parse(Module.UTF8ToString(Module._qv_dump())),
    // The centre of the shown node at `path` in the page's CSS pixels, or null.
    locate: (path) => {
      const bytes = Module.lengthBytesUTF8 ? Module.lengthBytesUTF8(path) + 1 : path.length * 4 + 1;
      const p = Module._malloc(bytes);
      Module.stringToUTF8(path, p, bytes);
      const at = Module._qv_locate(p);
      Module._free(p);
      const f = Module.HEAPF32;
      if (!f[at >> 2]) return null;
      const rect = canvas.getBoundingClientRect();
      return {x: rect.left + f[(at >> 2) + 1], y: rect.top + f[(at >> 2) + 2]};
    },
    frames: () => JSON.parse(Module.UTF8ToString(Module._qv_frames())),
  };

  // Touch moves the game, never the page.
  for (const type of ['touchmove', 'gesturestart']) {
    document.addEventListener(type, (e) => e.preventDefault(), {passive: false});
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy: ' + e));
  }

  function load(src) {
    const s = document.createElement('script');
    s.src = src;
    s.async = false;
    document.body.appendChild(s);
  }
  // The data package first: it holds the run until its bytes are in; then the game.
  load(files['resources.js'] || 'resources.js');
  load(files['quorvandell.js'] || 'quorvandell.js');
})();
