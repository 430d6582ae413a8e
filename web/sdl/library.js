// The browser's side of the SDL 1.2 layer: the canvas the screen is shown
// on and the Web Audio graph the mixer plays through. Linked with
// --js-library; everything it keeps lives in $VorthaneMedia.

mergeInto(LibraryManager.library, {
  $VorthaneMedia: {
    canvas: null,
    context2d: null,
    pictures: {},
    audio: null,
    master: null,
    effectsGain: null,
    musicGain: null,
    nextId: 1,
    sounds: {},
    musics: {},
    channelEnds: [],
    music: { source: null, playing: false, wanted: null, fadeTimer: null },
    // Sounds and music loaded before the context exists, to decode then.
    pending: [],

    // The canvas's context, the canvas made `width` by `height`; null
    // before the page has a canvas.
    canvasFor: function (width, height) {
      var canvas = Module['canvas'];
      if (!canvas) return null;
      var media = VorthaneMedia;
      if (media.canvas !== canvas) {
        media.canvas = canvas;
        media.context2d = canvas.getContext('2d', { alpha: false });
      }
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      return media.context2d;
    },

    // One picture object over the game's pixels at `ptr` for as long as
    // they stay where they are (a grown heap is a new buffer), rather than
    // two new objects for the collector every frame.
    pictureOver: function (name, ptr, width, height) {
      var picture = VorthaneMedia.pictures[name];
      if (!picture || picture.image.data.buffer !== HEAPU8.buffer || picture.at !== ptr ||
          picture.image.width !== width || picture.image.height !== height) {
        picture = {
          image: new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4),
            width, height),
          at: ptr
        };
        VorthaneMedia.pictures[name] = picture;
      }
      return picture.image;
    },

    // A browser's first audio context can take most of a second to start,
    // holding the page meanwhile; so the context is made once the title is
    // on the screen, not before (the music the title asks for starts then).
    createSoon: function () {
      requestAnimationFrame(function () {
        setTimeout(VorthaneMedia.create, 0);
      });
    },

    create: function () {
      var media = VorthaneMedia;
      if (media.audio || ABORT) return;
      try {
        media.audio = new AudioContext();
      } catch (e) {
        return;
      }
      media.master = media.audio.createGain();
      media.master.connect(media.audio.destination);
      media.effectsGain = media.audio.createGain();
      media.effectsGain.connect(media.master);
      media.musicGain = media.audio.createGain();
      media.musicGain.gain.value = 0;
      media.musicGain.connect(media.master);
      // The page resumes the context on the first key or click, as browsers
      // allow sound only after one; tests listen at the gains.
      Module['vorthaneAudio'] = media;
      var pending = media.pending;
      media.pending = [];
      pending.forEach(function (load) { media.decode(load.table, load.id, load.bytes, load.then); });
    },

    decode: function (table, id, bytes, then) {
      var media = VorthaneMedia;
      table[id] = null;
      if (!media.audio) {
        media.pending.push({ table: table, id: id, bytes: bytes, then: then });
        return;
      }
      media.audio.decodeAudioData(bytes).then(function (buffer) {
        if (id in table) {
          table[id] = buffer;
          if (then) then();
        }
      }, function () {
        delete table[id];
      });
    },

    stopMusic: function () {
      var m = VorthaneMedia.music;
      if (m.fadeTimer !== null) {
        clearTimeout(m.fadeTimer);
        m.fadeTimer = null;
      }
      if (m.source) {
        m.source.onended = null;
        try { m.source.stop(); } catch (e) {}
        m.source.disconnect();
        m.source = null;
      }
      m.playing = false;
    },

    finishMusic: function () {
      VorthaneMedia.stopMusic();
      if (!ABORT && Module['_vorthaneMusicFinished']) Module['_vorthaneMusicFinished']();
    },

    startWantedMusic: function () {
      var m = VorthaneMedia.music;
      var w = m.wanted;
      if (!w) return;
      var buffer = VorthaneMedia.musics[w.id];
      if (!buffer || !VorthaneMedia.audio) return;
      m.wanted = null;
      var audio = VorthaneMedia.audio;
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.loop = w.loops !== 0;
      source.connect(VorthaneMedia.musicGain);
      var gain = VorthaneMedia.musicGain.gain;
      var now = audio.currentTime;
      gain.cancelScheduledValues(now);
      gain.setValueAtTime(0, now);
      gain.linearRampToValueAtTime(w.volume / 128, now + w.ms / 1000);
      if (!source.loop) source.onended = VorthaneMedia.finishMusic;
      source.start(now);
      m.source = source;
      m.playing = true;
    },
  },

  vorthanePresent__deps: ['$VorthaneMedia'],
  vorthanePresent: function (ptr, width, height) {
    var context = VorthaneMedia.canvasFor(width, height);
    if (!context) return;
    context.putImageData(VorthaneMedia.pictureOver('screen', ptr, width, height), 0, 0);
    if (Module['onPresent']) Module['onPresent']();
  },

  // The screen's pixels around the view and where they were drawn over it,
  // the view itself from the picture it was copied from: each pixel of the
  // canvas is written once.
  vorthanePresentView__deps: ['$VorthaneMedia'],
  vorthanePresentView: function (ptr, width, height, viewPtr, viewWidth, viewHeight, from, at,
                                 written, count) {
    var context = VorthaneMedia.canvasFor(width, height);
    if (!context) return;
    var screen = VorthaneMedia.pictureOver('screen', ptr, width, height);
    var view = VorthaneMedia.pictureOver('view', viewPtr, viewWidth, viewHeight);
    var fx = HEAP32[from >> 2], fy = HEAP32[(from >> 2) + 1];
    var x = HEAP32[at >> 2], y = HEAP32[(at >> 2) + 1];
    var w = HEAP32[(at >> 2) + 2], h = HEAP32[(at >> 2) + 3];
    if (y > 0) context.putImageData(screen, 0, 0, 0, 0, width, y);
    if (y + h < height) context.putImageData(screen, 0, 0, 0, y + h, width, height - y - h);
    if (x > 0) context.putImageData(screen, 0, 0, 0, y, x, h);
    if (x + w < width) context.putImageData(screen, 0, 0, x + w, y, width - x - w, h);
    context.putImageData(view, x - fx, y - fy, fx, fy, w, h);
    for (var i = 0; i < count; i++) {
      var r = (written >> 2) + 4 * i;
      context.putImageData(screen, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
    if (Module['onPresent']) Module['onPresent']();
  },

  vorthaneSetCursorShown: function (shown) {
    var canvas = Module['canvas'];
    if (canvas) canvas.style.cursor = shown ? '' : 'none';
  },

  vorthaneAudioOpen__deps: ['$VorthaneMedia'],
  vorthaneAudioOpen: function () {
    if (typeof AudioContext === 'undefined') return 0;
    if (!VorthaneMedia.audio) VorthaneMedia.createSoon();
    return 1;
  },

  vorthaneSoundLoad__deps: ['$VorthaneMedia'],
  vorthaneSoundLoad: function (ptr, size) {
    var id = VorthaneMedia.nextId++;
    VorthaneMedia.decode(VorthaneMedia.sounds, id, HEAPU8.slice(ptr, ptr + size).buffer, null);
    return id;
  },

  vorthaneSoundFree__deps: ['$VorthaneMedia'],
  vorthaneSoundFree: function (id) {
    delete VorthaneMedia.sounds[id];
  },

  vorthaneSoundPlay__deps: ['$VorthaneMedia'],
  vorthaneSoundPlay: function (id, volume, channels) {
    var media = VorthaneMedia;
    var buffer = media.sounds[id];
    var audio = media.audio;
    // A sound still decoding, or a page that has not been allowed sound
    // yet, plays nothing rather than a burst later.
    if (!buffer || !audio || audio.state !== 'running') return -1;
    var now = audio.currentTime;
    var channel = 0;
    while (channel < channels && media.channelEnds[channel] > now) channel++;
    if (channel === channels) return -1;
    var source = audio.createBufferSource();
    source.buffer = buffer;
    var gain = audio.createGain();
    gain.gain.value = volume / 128;
    source.connect(gain);
    gain.connect(media.effectsGain);
    source.start(now);
    media.channelEnds[channel] = now + buffer.duration;
    return channel;
  },

  vorthaneSoundsPlaying__deps: ['$VorthaneMedia'],
  vorthaneSoundsPlaying: function () {
    var media = VorthaneMedia;
    if (!media.audio) return 0;
    var now = media.audio.currentTime;
    var playing = 0;
    for (var i = 0; i < media.channelEnds.length; i++) {
      if (media.channelEnds[i] > now) playing++;
    }
    return playing;
  },

  vorthaneMusicLoad__deps: ['$VorthaneMedia'],
  vorthaneMusicLoad: function (ptr, size) {
    var id = VorthaneMedia.nextId++;
    VorthaneMedia.decode(VorthaneMedia.musics, id, HEAPU8.slice(ptr, ptr + size).buffer,
      VorthaneMedia.startWantedMusic);
    return id;
  },

  vorthaneMusicFree__deps: ['$VorthaneMedia'],
  vorthaneMusicFree: function (id) {
    var m = VorthaneMedia.music;
    if (m.wanted && m.wanted.id === id) m.wanted = null;
    if (m.source && m.source.buffer === VorthaneMedia.musics[id]) VorthaneMedia.stopMusic();
    delete VorthaneMedia.musics[id];
  },

  vorthaneMusicFadeIn__deps: ['$VorthaneMedia'],
  vorthaneMusicFadeIn: function (id, loops, ms, volume) {
    VorthaneMedia.stopMusic();
    VorthaneMedia.music.wanted = { id: id, loops: loops, ms: ms, volume: volume };
    VorthaneMedia.startWantedMusic();
  },

  vorthaneMusicFadeOut__deps: ['$VorthaneMedia'],
  vorthaneMusicFadeOut: function (ms) {
    var media = VorthaneMedia;
    var m = media.music;
    if (!m.playing || m.fadeTimer !== null) return 0;
    var gain = media.musicGain.gain;
    var now = media.audio.currentTime;
    gain.cancelScheduledValues(now);
    gain.setValueAtTime(gain.value, now);
    gain.linearRampToValueAtTime(0, now + ms / 1000);
    m.fadeTimer = setTimeout(media.finishMusic, ms);
    return 1;
  },

  vorthaneMusicVolume__deps: ['$VorthaneMedia'],
  vorthaneMusicVolume: function (volume) {
    var media = VorthaneMedia;
    // Music still waiting for its context or its decoding starts at the new
    // volume; a fade-in under way ends at it at once; a fade-out goes on to
    // silence.
    if (media.music.wanted) media.music.wanted.volume = volume;
    if (!media.audio || !media.music.playing || media.music.fadeTimer !== null) return;
    var gain = media.musicGain.gain;
    var now = media.audio.currentTime;
    gain.cancelScheduledValues(now);
    gain.setValueAtTime(volume / 128, now);
  },

});
