// The web build's JavaScript side: Web Audio, IDBFS, the page's query string, fetches,
// window.vornix, the page's lifecycle and full screen. Linked with --js-library; the C side
// declares these in src/web/WebJs.h.

// A JS string as a malloc'd UTF-8 string (the caller frees it).
function vornixNewString(text) {
  const bytes = lengthBytesUTF8(text) + 1;
  const ptr = _malloc(bytes);
  stringToUTF8(text, ptr, bytes);
  return ptr;
}

mergeInto(LibraryManager.library, {
  $vornixNewString: vornixNewString,

  // The JavaScript side keeps everything in Module.vornixAudio: the context, two gain nodes, the
  // loaded sounds by handle, the music and the effect channels.
  web_audio_open: function(channels) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const ctx = new Context();
    const music = ctx.createGain();
    const effects = ctx.createGain();
    music.connect(ctx.destination);
    effects.connect(ctx.destination);
    Module.vornixAudio = {
      ctx, musicGain: music, effectsGain: effects, sounds: {}, next: 1, channels: new Array(channels),
      music: null,
      // What reached the context, for window.vornix.audio(): sources started, by kind, and the
      // last few files; and a meter on each kind's gain, made when first asked for.
      started: { music: 0, effects: 0 },
      recent: [],
      meters: null,
      played(kind, handle) {
        this.started[kind]++;
        this.recent.push(kind + " " + this.sounds[handle].path);
        if (this.recent.length > 16) this.recent.shift();
      },
      // A sound's decoded buffer, then `then(buffer)`; a sound that cannot be decoded never plays.
      whenDecoded(handle, then) {
        const s = this.sounds[handle];
        if (!s) return;
        if (s.buffer) return then(s.buffer);
        s.waiting.push(then);
      },
      start(gain, buffer, loop, offset) {
        const source = this.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(gain);
        source.start(0, loop ? offset % buffer.duration : Math.min(offset, buffer.duration));
        return source;
      },
    };
    return 1;
  },

  web_audio_resume: function() {
    const a = Module.vornixAudio;
    if (a && a.ctx.state === "suspended") a.ctx.resume();
  },

  web_audio_load: function(path) {
    const a = Module.vornixAudio;
    let bytes;
    try {
      bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
      return 0;
    }
    const handle = a.next++;
    const sound = { buffer: null, waiting: [], path: UTF8ToString(path).replace(/^.*\/resources\//, "") };
    a.sounds[handle] = sound;
    a.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
      .then((buffer) => {
        sound.buffer = buffer;
        for (const then of sound.waiting) then(buffer);
        sound.waiting = [];
      })
      .catch((e) => console.warn("audio: cannot decode " + UTF8ToString(path) + ": " + e));
    return handle;
  },

  web_audio_free: function(handle) {
    const a = Module.vornixAudio;
    for (let i = 0; i < a.channels.length; ++i) {
      const c = a.channels[i];
      if (c && c.handle === handle) {
        if (c.source) c.source.stop();
        a.channels[i] = null;
      }
    }
    if (a.music && a.music.handle === handle) {
      if (a.music.source) a.music.source.stop();
      a.music = null;
    }
    delete a.sounds[handle];
  },

  web_audio_play_music: function(handle, loop) {
    const a = Module.vornixAudio;
    if (!a.sounds[handle]) return 0;
    if (a.music && a.music.source) a.music.source.stop();
    const m = { handle, loop: !!loop, source: null, paused: false, offset: 0, startedAt: 0, ended: false };
    a.music = m;
    a.whenDecoded(handle, (buffer) => {
      if (a.music !== m || m.paused) return;
      m.source = a.start(a.musicGain, buffer, m.loop, m.offset);
      a.played("music", handle);
      m.startedAt = a.ctx.currentTime - m.offset;
      m.source.onended = () => { if (a.music === m && !m.paused && !m.loop) m.ended = true; };
    });
    return 1;
  },

  web_audio_pause_music: function() {
    const m = Module.vornixAudio.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (m.source) {
      m.offset = Module.vornixAudio.ctx.currentTime - m.startedAt;
      m.source.onended = null;
      m.source.stop();
      m.source = null;
    }
  },

  web_audio_resume_music: function() {
    const a = Module.vornixAudio;
    const m = a.music;
    if (!m || !m.paused) return;
    m.paused = false;
    a.whenDecoded(m.handle, (buffer) => {
      if (a.music !== m || m.paused || m.source) return;
      m.source = a.start(a.musicGain, buffer, m.loop, m.offset);
      a.played("music", m.handle);
      m.startedAt = a.ctx.currentTime - m.offset;
      m.source.onended = () => { if (a.music === m && !m.paused && !m.loop) m.ended = true; };
    });
  },

  web_audio_stop_music: function() {
    const a = Module.vornixAudio;
    if (a.music && a.music.source) {
      a.music.source.onended = null;
      a.music.source.stop();
    }
    a.music = null;
  },

  // 0 none, 1 playing, 2 paused.
  web_audio_music_state: function() {
    const m = Module.vornixAudio.music;
    if (!m || m.ended) return 0;
    return m.paused ? 2 : 1;
  },

  web_audio_set_volume: function(music, volume) {
    const a = Module.vornixAudio;
    (music ? a.musicGain : a.effectsGain).gain.value = volume;
  },

  web_audio_play_effect: function(handle, loop) {
    const a = Module.vornixAudio;
    if (!a.sounds[handle]) return -1;
    let channel = -1;
    for (let i = 0; i < a.channels.length; ++i)
      if (!a.channels[i]) { channel = i; break; }
    if (channel < 0) return -1;
    const c = { handle, loop: !!loop, source: null, paused: false, offset: 0, startedAt: 0 };
    a.channels[channel] = c;
    a.whenDecoded(handle, (buffer) => {
      if (a.channels[channel] !== c || c.paused) return;
      c.source = a.start(a.effectsGain, buffer, c.loop, 0);
      a.played("effects", handle);
      c.startedAt = a.ctx.currentTime;
      c.source.onended = () => { if (a.channels[channel] === c && !c.paused) a.channels[channel] = null; };
    });
    return channel;
  },

  // what: 0 pause, 1 resume, 2 stop.
  web_audio_effects: function(what) {
    const a = Module.vornixAudio;
    for (let i = 0; i < a.channels.length; ++i) {
      const c = a.channels[i];
      if (!c) continue;
      if (what === 2) {
        if (c.source) { c.source.onended = null; c.source.stop(); }
        a.channels[i] = null;
      } else if (what === 0 && !c.paused) {
        c.paused = true;
        if (c.source) {
          c.offset = a.ctx.currentTime - c.startedAt;
          c.source.onended = null;
          c.source.stop();
          c.source = null;
        }
      } else if (what === 1 && c.paused) {
        c.paused = false;
        a.whenDecoded(c.handle, (buffer) => {
          if (a.channels[i] !== c || c.paused || c.source) return;
          c.source = a.start(a.effectsGain, buffer, c.loop, c.offset);
          a.played("effects", c.handle);
          c.startedAt = a.ctx.currentTime - c.offset;
          c.source.onended = () => { if (a.channels[i] === c && !c.paused) a.channels[i] = null; };
        });
      }
    }
  },

  web_store_open__deps: ["$FS", "$IDBFS"],
  web_store_open: function(dir) {
    const path = UTF8ToString(dir);
    const done = (ok, error) => {
      const text = String(error || "");
      const bytes = lengthBytesUTF8(text) + 1;
      const ptr = _malloc(bytes);
      stringToUTF8(text, ptr, bytes);
      _web_store_opened(ok ? 1 : 0, ptr);
      _free(ptr);
    };
    try {
      FS.mkdir(path);
    } catch (e) {
    }
    // Opening IndexedDB throws or fails where the browser keeps no storage for the page.
    if (typeof indexedDB === "undefined" || indexedDB === null) {
      setTimeout(() => done(false, "this browser keeps no storage for the page"), 0);
      return;
    }
    try {
      FS.mount(IDBFS, {}, path);
      FS.syncfs(true, (err) => done(!err, err && (err.message || err.name || err)));
    } catch (e) {
      setTimeout(() => done(false, e.message || e), 0);
    }
  },

  web_store_persist: function() {
    FS.syncfs(false, (err) => {
      const text = err ? String(err.message || err.name || err) : "";
      const bytes = lengthBytesUTF8(text) + 1;
      const ptr = _malloc(bytes);
      stringToUTF8(text, ptr, bytes);
      _web_store_persisted(err ? 0 : 1, ptr);
      _free(ptr);
    });
  },

  web_store_read_only: function(dir) {
    // The store sees a folder it may not write, and says so once.
    FS.chmod(UTF8ToString(dir), 0o555);
  },

  web_open_url: function(url) {
    // A new tab, which gets no handle on this page. With "noopener" the browser answers null
    // even when the tab opened, so only a refusal by throwing is a failure.
    try {
      window.open(UTF8ToString(url), "_blank", "noopener");
      return 1;
    } catch (e) {
      return 0;
    }
  },

  web_query__deps: ['$vornixNewString'],
  web_query: function() {
    return vornixNewString(window.location.search || "");
  },

  web_fetch__deps: ['$vornixNewString'],
  web_fetch: function(url, path, tag) {
    const from = UTF8ToString(url);
    const to = UTF8ToString(path);
    const done = (ok, text) => {
      const ptr = vornixNewString(text);
      _web_fetched(tag, ok ? 1 : 0, ptr);
      _free(ptr);
    };
    fetch(from)
      .then((response) => {
        if (!response.ok) throw new Error(from + ": " + response.status + " " + response.statusText);
        return response.arrayBuffer();
      })
      .then((buffer) => {
        FS.writeFile(to, new Uint8Array(buffer));
        done(true, "");
      })
      .catch((e) => done(false, String(e.message || e)));
  },

  web_viewport: function(width, height, ratio) {
    HEAPF64[width >> 3] = window.innerWidth;
    HEAPF64[height >> 3] = window.innerHeight;
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
  },

  web_install_api: function() {
    const vornix = window.vornix || {};
    vornix.ready = false;
    vornix.done = false;
    vornix.log = vornix.log || [];
    vornix.frame = () => _web_api_frame();
    vornix.scene = () => UTF8ToString(_web_api_scene());
    vornix.dumpState = () => UTF8ToString(_web_api_dump_state());
    // record=1: the input the game was given, in the replay file's format.
    vornix.record = () => UTF8ToString(_web_api_record());
    // The sound: the context's state ("none" without Web Audio, or before the device opens),
    // the sources started on it by kind, the last files, and the loudest sample of each kind's
    // last 2048 at its gain (0 until metered: the first call starts the meters).
    vornix.audio = () => {
      const a = Module.vornixAudio;
      if (!a) return { state: "none", started: { music: 0, effects: 0 }, recent: [], level: { music: 0, effects: 0 } };
      if (!a.meters) {
        a.meters = {};
        for (const kind of ["music", "effects"]) {
          const meter = a.ctx.createAnalyser();
          meter.fftSize = 2048;
          a[kind + "Gain"].connect(meter);
          a.meters[kind] = meter;
        }
      }
      const level = {};
      for (const kind of ["music", "effects"]) {
        const samples = new Float32Array(a.meters[kind].fftSize);
        a.meters[kind].getFloatTimeDomainData(samples);
        level[kind] = samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
      }
      return { state: a.ctx.state, started: { music: a.started.music, effects: a.started.effects }, recent: a.recent.slice(), level };
    };
    window.vornix = vornix;
  },

  web_api_flags: function(ready, done) {
    window.vornix.ready = !!ready;
    window.vornix.done = !!done;
  },

  web_log_line: function(line) {
    const text = UTF8ToString(line);
    window.vornix.log.push(text);
    console.log(text);
  },

  web_watch_lifecycle: function() {
    const report = (visible) => _web_page_visible(visible ? 1 : 0);
    document.addEventListener("visibilitychange", () => report(document.visibilityState === "visible"));
    // A page put in the back-forward cache or closed: pagehide; back from the cache: pageshow.
    window.addEventListener("pagehide", () => report(false));
    window.addEventListener("pageshow", () => report(document.visibilityState === "visible"));
  },

  web_fullscreen_portrait: function() {
    const root = document.documentElement;
    const lock = () => {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock("portrait").catch(() => {});
    };
    try {
      if (!document.fullscreenElement && root.requestFullscreen)
        root.requestFullscreen({ navigationUI: "hide" }).then(lock, () => {});
      else
        lock();
    } catch (e) {
    }
  },

  web_show_error: function(text) {
    const message = UTF8ToString(text);
    // The page's error box when it has one (index.html), else its status line.
    if (Module.showError) Module.showError(message);
    else if (Module.setStatus) Module.setStatus(message);
    console.error(message);
  },
});
