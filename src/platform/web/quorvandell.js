// The browser's side of the engine's web implementations (linked with --js-library): the save store in
// IndexedDB, sound through Web Audio, requests through fetch, the login's return page, and the page's
// events (hidden, back) handed to the game.
mergeInto(LibraryManager.library, {
  // ---- save store -----------------------------------------------------------------------------------
  // Before main runs: one tab at a time takes the save (a Web Lock held for the page's life, waited for
  // up to 3 s as the desktop waits for its lock file), then every record is read into memory. The game
  // reads from memory; each frame's writes go to IndexedDB in one transaction.
  $QvStore__postset: 'QvStore.install();',
  $QvStore: {
    name: '',
    status: 3,  // 0 open, 1 held by another tab, 2 cannot be opened, 3 not asked yet
    error: '',
    db: null,
    rows: null,
    retry: [],
    failing: false,
    install: function() {
      if (typeof window === 'undefined') return;
      Module['preRun'] = [].concat(Module['preRun'] || [], [function() { QvStore.preload(); }]);
    },
    preload: function() {
      QvStore.name = Module['qvSaveName'] || 'default';
      addRunDependency('qv-store');
      var done = function() { removeRunDependency('qv-store'); };
      var fail = function(status, why) { QvStore.status = status; QvStore.error = String(why); done(); };
      var open = function() {
        if (typeof indexedDB === 'undefined') return fail(2, 'this browser keeps no IndexedDB');
        var req;
        try { req = indexedDB.open('quorvandell-' + QvStore.name, 1); } catch (e) { return fail(2, e); }
        req.onupgradeneeded = function() { req.result.createObjectStore('kv'); };
        req.onerror = function() { fail(2, req.error || 'IndexedDB refused'); };
        req.onblocked = function() { fail(1, 'an older page holds the store'); };
        req.onsuccess = function() {
          var db = req.result;
          var rows = [];
          var tx = db.transaction('kv', 'readonly');
          var cursor = tx.objectStore('kv').openCursor();
          cursor.onsuccess = function() {
            var c = cursor.result;
            if (c) { rows.push([String(c.key), String(c.value)]); c.continue(); }
          };
          tx.oncomplete = function() { QvStore.db = db; QvStore.rows = rows; QvStore.status = 0; done(); };
          tx.onerror = function() { fail(2, tx.error || 'cannot read the store'); };
        };
      };
      if (typeof navigator === 'undefined' || !navigator.locks) { open(); return; }
      var timer = typeof AbortController !== 'undefined' ? new AbortController() : null;
      var wait = timer ? setTimeout(function() { timer.abort(); }, 3000) : 0;
      navigator.locks.request('quorvandell-save-' + QvStore.name, timer ? {signal: timer.signal} : {}, function() {
        clearTimeout(wait);
        open();
        return new Promise(function() {});  // held until the page goes away
      }).catch(function(e) {
        fail(1, 'the save is in use by the game in another tab');
      });
    },
    // Writes one frame's records: `rows` is [[key, value or null], ...] in the order they were written.
    seq: 0,
    commit: function(rows) {
      if (!QvStore.db) return;
      // Batches IndexedDB refused go first, oldest first: the newer records come after and win.
      var waiting = QvStore.retry.sort(function(a, b) { return a.seq - b.seq; });
      QvStore.retry = [];
      var batch = [];
      waiting.forEach(function(w) { batch = batch.concat(w.rows); });
      batch = batch.concat(rows);
      var seq = ++QvStore.seq;
      var tx;
      try {
        tx = QvStore.db.transaction('kv', 'readwrite');
        var kv = tx.objectStore('kv');
        for (var i = 0; i < batch.length; ++i) {
          if (batch[i][1] === null) kv.delete(batch[i][0]); else kv.put(batch[i][1], batch[i][0]);
        }
        // Sent now rather than when this task ends: a tab closed right after the frame keeps it.
        if (tx.commit) tx.commit();
      } catch (e) {
        QvStore.failed(seq, batch, e);
        return;
      }
      tx.oncomplete = function() {
        // An older refused batch must not bring back what this one wrote after it.
        var written = new Set(batch.map(function(r) { return r[0]; }));
        QvStore.retry.forEach(function(w) {
          if (w.seq < seq) w.rows = w.rows.filter(function(r) { return !written.has(r[0]); });
        });
        if (QvStore.failing) err('save store: saving works again');
        QvStore.failing = false;
      };
      tx.onabort = tx.onerror = function() { QvStore.failed(seq, batch, tx.error); };
    },
    failed: function(seq, rows, why) {
      // Kept and written again, in its place among the others, before the next frame's records.
      if (QvStore.retry.some(function(w) { return w.seq === seq; })) return;
      QvStore.retry.push({seq: seq, rows: rows});
      if (!QvStore.failing) err('save store: commit failed: ' + why + '; the changes are kept and saved as soon as it works');
      QvStore.failing = true;
    },
  },
  qv_store_open__deps: ['$QvStore'],
  qv_store_open: function(dir) {
    // The page names the save; the folder the game asks for must be the one the page opened.
    var want = UTF8ToString(dir);
    if (QvStore.status === 0 && want.replace(/\/+$/, '').split('/').pop() !== QvStore.name) {
      QvStore.error = 'the page opened the save "' + QvStore.name + '", not ' + want;
      return 2;
    }
    if (QvStore.status === 3) QvStore.error = 'the page did not open a save';
    return QvStore.status === 3 ? 2 : QvStore.status;
  },
  qv_store_error__deps: ['$QvStore'],
  qv_store_error: function() {
    var n = lengthBytesUTF8(QvStore.error) + 1;
    var p = _malloc(n);
    stringToUTF8(QvStore.error, p, n);
    return p;
  },
  // The records read at start as JSON text [[key, value], ...] (malloc'd; the caller frees it), once.
  qv_store_take_rows__deps: ['$QvStore'],
  qv_store_take_rows: function() {
    var text = JSON.stringify(QvStore.rows || []);
    QvStore.rows = null;
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },
  qv_store_commit__deps: ['$QvStore'],
  qv_store_commit: function(json) { QvStore.commit(JSON.parse(UTF8ToString(json))); },

  // ---- audio ------------------------------------------------------------------------------------------
  // The browser decodes the compressed clips itself. A page may make no sound before the player's first
  // touch, so the audio context is made only then: music asked for before it starts with it, effects
  // asked for before it are let go.
  $QvAudio: {
    Ctx: null,
    ctx: null,
    buffers: {},   // file → AudioBuffer, or a promise while it decodes
    waiting: [],   // files to decode once there is a context
    voices: {},    // channel (-1 music) → {source, gain, playing}
    volumes: {},
    music: null,   // {file, loop} asked for before the first touch
    unlock: function() {
      if (QvAudio.ctx || !QvAudio.Ctx) return;
      try { QvAudio.ctx = new QvAudio.Ctx(); } catch (e) { err('audio: ' + e); QvAudio.Ctx = null; return; }
      if (QvAudio.ctx.state !== 'running') QvAudio.ctx.resume();
      QvAudio.waiting.splice(0).forEach(QvAudio.decode);
      var m = QvAudio.music;
      QvAudio.music = null;
      if (m) QvAudio.play(-1, m.file, m.loop);
    },
    decode: function(file) {
      var b = QvAudio.buffers[file];
      if (b) return b;
      var bytes;
      try { bytes = FS.readFile(file); } catch (e) { return null; }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var p = new Promise(function(resolve) {
        QvAudio.ctx.decodeAudioData(copy, function(buffer) { QvAudio.buffers[file] = buffer; resolve(buffer); },
                                    function() { err('audio: cannot decode ' + file); QvAudio.buffers[file] = null; resolve(null); });
      });
      QvAudio.buffers[file] = p;
      return p;
    },
    voice: function(channel) {
      var v = QvAudio.voices[channel];
      if (!v) {
        v = QvAudio.voices[channel] = {source: null, gain: QvAudio.ctx.createGain(), playing: false, serial: 0};
        v.gain.connect(QvAudio.ctx.destination);
        v.gain.gain.value = channel in QvAudio.volumes ? QvAudio.volumes[channel] : 1;
      }
      return v;
    },
    stop: function(v) {
      v.serial++;
      if (v.source) { try { v.source.stop(); } catch (e) {} v.source.disconnect(); }
      v.source = null;
      v.playing = false;
    },
    start: function(v, buffer, loop) {
      var s = QvAudio.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = !!loop;
      s.connect(v.gain);
      s.onended = function() { if (v.source === s) { v.source = null; v.playing = false; } };
      v.source = s;
      s.start();
    },
    play: function(channel, name, loop) {
      if (!QvAudio.ctx) {
        if (channel < 0) QvAudio.music = {file: name, loop: loop};
        return;
      }
      var v = QvAudio.voice(channel);
      QvAudio.stop(v);
      var b = QvAudio.decode(name);
      if (!b) return;
      v.playing = true;
      if (b instanceof AudioBuffer) { QvAudio.start(v, b, loop); return; }
      var serial = v.serial, asked = performance.now();
      b.then(function(buffer) {
        // Still wanted, and for an effect still in time to go with what it belongs to.
        if (!buffer || v.serial !== serial || (channel >= 0 && performance.now() - asked > 250)) {
          if (v.serial === serial) v.playing = false;
          return;
        }
        QvAudio.start(v, buffer, loop);
      });
    },
  },
  qv_audio_open__deps: ['$QvAudio'],
  qv_audio_open: function() {
    QvAudio.Ctx = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext) || null;
    if (!QvAudio.Ctx) return 0;
    ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
      window.addEventListener(type, QvAudio.unlock, {capture: true, passive: true});
    });
    // For the page's tests: "none" until the first touch, then the context's state.
    Module['qvAudioState'] = function() { return QvAudio.ctx ? QvAudio.ctx.state : 'none'; };
    Module['qvMusicPlaying'] = function() { var v = QvAudio.voices[-1]; return !!(v && v.source); };
    return 1;
  },
  qv_audio_close__deps: ['$QvAudio'],
  qv_audio_close: function() {
    for (var c in QvAudio.voices) QvAudio.stop(QvAudio.voices[c]);
    QvAudio.voices = {};
    if (QvAudio.ctx) QvAudio.ctx.close();
    QvAudio.ctx = null;
    QvAudio.Ctx = null;
    QvAudio.music = null;
    QvAudio.buffers = {};
  },
  qv_audio_prepare__deps: ['$QvAudio'],
  qv_audio_prepare: function(file) {
    var name = UTF8ToString(file);
    if (QvAudio.ctx) QvAudio.decode(name); else QvAudio.waiting.push(name);
  },
  qv_audio_play__deps: ['$QvAudio'],
  qv_audio_play: function(channel, file, loop) { QvAudio.play(channel, UTF8ToString(file), loop); },
  qv_audio_stop__deps: ['$QvAudio'],
  qv_audio_stop: function(channel) {
    if (channel < 0) QvAudio.music = null;
    if (QvAudio.voices[channel]) QvAudio.stop(QvAudio.voices[channel]);
  },
  qv_audio_volume__deps: ['$QvAudio'],
  qv_audio_volume: function(channel, volume) {
    QvAudio.volumes[channel] = volume;
    if (QvAudio.voices[channel]) QvAudio.voices[channel].gain.gain.value = volume;
  },
  qv_audio_playing__deps: ['$QvAudio'],
  qv_audio_playing: function(channel) {
    if (channel < 0 && QvAudio.music) return 1;
    var v = QvAudio.voices[channel];
    return v && v.playing ? 1 : 0;
  },
  qv_audio_active__deps: ['$QvAudio'],
  qv_audio_active: function() {
    var n = 0;
    for (var c in QvAudio.voices) if (c >= 0 && QvAudio.voices[c].playing) ++n;
    return n;
  },

  // ---- requests ---------------------------------------------------------------------------------------
  // The browser's fetch, held to what the desktop's client does: no cookies, no cache, no redirect
  // followed, the answer's size capped while it streams in, one timer over the whole request. An error
  // names what went wrong, never a header or a body.
  $QvHttp: {
    live: {},  // id → AbortController of a request not yet answered
    copy: function(text) {
      var n = lengthBytesUTF8(text) + 1;
      var p = _malloc(n);
      stringToUTF8(text, p, n);
      return p;
    },
  },
  qv_http_send__deps: ['$QvHttp'],
  qv_http_send: function(id, method, url, headers, body, bodyLength, timeoutMs, maxBytes) {
    var verb = UTF8ToString(method), address = UTF8ToString(url);
    var abort = new AbortController();
    var timedOut = false;
    var timer = setTimeout(function() { timedOut = true; abort.abort(); }, timeoutMs);
    QvHttp.live[id] = abort;
    var finish = function(status, why, rows, bytes) {
      clearTimeout(timer);
      if (!QvHttp.live[id]) return;  // abandoned
      delete QvHttp.live[id];
      var e = QvHttp.copy(why || ''), h = QvHttp.copy(JSON.stringify(rows || []));
      var n = bytes ? bytes.length : 0, b = _malloc(Math.max(n, 1));
      if (n) HEAPU8.set(bytes, b);
      try { _qv_http_done(id, status, timedOut ? 1 : 0, e, h, b, n); } finally { _free(e); _free(h); _free(b); }
    };
    var failed = function(e) {
      if (timedOut) return finish(0, 'timed out after ' + timeoutMs + ' ms');
      finish(0, 'no answer (refused, unreachable, a certificate the browser does not trust, or not allowed for ' +
                'this page\'s origin): ' + (e && e.message || e));
    };
    var init = {method: verb, signal: abort.signal, redirect: 'manual', credentials: 'omit', cache: 'no-store',
                mode: 'cors'};
    try {
      init.headers = new Headers(JSON.parse(UTF8ToString(headers)));
      if (verb !== 'GET' && verb !== 'HEAD') init.body = HEAPU8.slice(body, body + bodyLength);
    } catch (e) {
      return failed(e);
    }
    fetch(address, init).then(function(res) {
      if (res.type === 'opaqueredirect') return finish(0, 'the answer is a redirect, which is not followed');
      var rows = [];
      res.headers.forEach(function(value, name) { rows.push([name.toLowerCase(), value]); });
      var tooLarge = function() { abort.abort(); finish(0, 'the answer is larger than the game takes'); };
      if (Number(res.headers.get('content-length')) > maxBytes) return tooLarge();
      if (!res.body) {
        return res.arrayBuffer().then(function(all) {
          if (all.byteLength > maxBytes) return tooLarge();
          finish(res.status, '', rows, new Uint8Array(all));
        });
      }
      var reader = res.body.getReader(), parts = [], total = 0;
      var next = function() {
        return reader.read().then(function(r) {
          if (!QvHttp.live[id]) return;
          if (r.done) {
            var all = new Uint8Array(total), at = 0;
            parts.forEach(function(p) { all.set(p, at); at += p.length; });
            return finish(res.status, '', rows, all);
          }
          total += r.value.length;
          if (total > maxBytes) return tooLarge();
          parts.push(r.value);
          return next();
        });
      };
      return next();
    }).catch(failed);
  },
  qv_http_abort_all__deps: ['$QvHttp'],
  qv_http_abort_all: function() {
    var live = QvHttp.live;
    QvHttp.live = {};
    for (var id in live) live[id].abort();
  },

  // ---- the login's return page -------------------------------------------------------------------------
  // The provider sends the login's answer to callback.html beside this page; that page hands its query
  // over (to the window that opened it, or on the channel when the browser cut that tie) and closes.
  $QvReturn: {
    stop: null,
    opened: null,  // the window last opened for the player (the login's provider page)
  },
  qv_open_window__deps: ['$QvReturn'],
  qv_open_window: function(url) {
    var w = null;
    try { w = window.open(UTF8ToString(url), '_blank'); } catch (e) {}
    QvReturn.opened = w;
    return w ? 1 : 0;
  },
  qv_redirect_page_folder__deps: ['$QvHttp'],
  qv_redirect_page_folder: function() {
    if (typeof location === 'undefined' || !/^https?:$/.test(location.protocol)) return 0;
    return QvHttp.copy(location.origin + location.pathname.replace(/[^\/]*$/, ''));
  },
  qv_redirect_listen__deps: ['$QvReturn', '$QvHttp'],
  qv_redirect_listen: function(timeoutMs) {
    if (QvReturn.stop) QvReturn.stop();
    var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('quorvandell-login') : null;
    var deliver = function(query) {
      QvReturn.stop();
      var p = query === null ? 0 : QvHttp.copy(query);
      try { _qv_redirect_done(p); } finally { if (p) _free(p); }
    };
    var take = function(data) {
      if (data && data.quorvandell === 'login' && typeof data.query === 'string') deliver(data.query);
    };
    var onMessage = function(e) { if (e.origin === location.origin) take(e.data); };
    window.addEventListener('message', onMessage);
    if (channel) channel.onmessage = function(e) { take(e.data); };
    var timer = setTimeout(function() { deliver(null); }, timeoutMs);
    // The player who closes the provider's window has given up: the game need not wait out the time. Its
    // return page posts before it closes itself, so an answer is never taken for a give-up.
    // The login opens that window once it listens.
    QvReturn.opened = null;
    var watch = setInterval(function() {
      var opened = QvReturn.opened, closed = false;
      if (!opened) return;
      try { closed = opened.closed; } catch (e) {}
      if (!closed) return;
      clearInterval(watch);
      setTimeout(function() { if (QvReturn.stop === stop) deliver(null); }, 250);
    }, 500);
    var stop = QvReturn.stop = function() {
      QvReturn.stop = null;
      clearTimeout(timer);
      clearInterval(watch);
      window.removeEventListener('message', onMessage);
      if (channel) channel.close();
    };
  },
  qv_redirect_cancel__deps: ['$QvReturn'],
  qv_redirect_cancel: function() { if (QvReturn.stop) QvReturn.stop(); },

  // ---- the canvas -------------------------------------------------------------------------------------
  // The WebGL context SDL makes next keeps its drawing buffer between frames (1: it will).
  qv_canvas_keep_picture__deps: ['$EGL'],
  qv_canvas_keep_picture: function() {
    EGL.contextAttributes.preserveDrawingBuffer = true;
    return 1;
  },

  // ---- the page -------------------------------------------------------------------------------------
  // A hidden page gets no animation frames, so its loss of focus is handed over at once, while the page
  // can still write; the browser's back gesture is the game's back key.
  qv_page_start: function() {
    var focus = function() { _qv_page_focus(document.visibilityState === 'visible' ? 1 : 0); };
    document.addEventListener('visibilitychange', focus);
    window.addEventListener('pagehide', function() { _qv_page_focus(0); });
    window.addEventListener('pageshow', focus);
    if (window.history && history.pushState) {
      history.pushState({quorvandell: 1}, '');
      window.addEventListener('popstate', function() {
        history.pushState({quorvandell: 1}, '');
        _qv_page_back();
      });
    }
    if (Module['qvOnRunning']) Module['qvOnRunning']();
  },
});
