// The page around the game: loads it with a progress bar, hands it the keys
// and the pads (only while it has the focus, and without the page
// scrolling), pauses it when the player turns away, lets sound start with
// the first key or click, offers full screen (the button, F11, Alt+Enter),
// and shows the end page when the game is over.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var loadingDetail = document.getElementById('loading-detail');
  var pausedHint = document.getElementById('paused-hint');
  var ended = document.getElementById('ended');

  // SDL 1.2's key codes (SDLKey) for the keys a browser names by position.
  var namedKeys = {
    Backspace: 8, Tab: 9, Enter: 13, Pause: 19, Escape: 27, Space: 32, Delete: 127,
    Numpad0: 256, Numpad1: 257, Numpad2: 258, Numpad3: 259, Numpad4: 260,
    Numpad5: 261, Numpad6: 262, Numpad7: 263, Numpad8: 264, Numpad9: 265,
    NumpadDecimal: 266, NumpadDivide: 267, NumpadMultiply: 268, NumpadSubtract: 269,
    NumpadAdd: 270, NumpadEnter: 271, NumpadEqual: 272,
    ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276,
    Insert: 277, Home: 278, End: 279, PageUp: 280, PageDown: 281,
    NumLock: 300, CapsLock: 301, ScrollLock: 302, ShiftRight: 303, ShiftLeft: 304,
    ControlRight: 305, ControlLeft: 306, AltRight: 307, AltLeft: 308,
    MetaRight: 309, MetaLeft: 310, PrintScreen: 316, ContextMenu: 319
  };
  for (var f = 1; f <= 15; f++) namedKeys['F' + f] = 281 + f;

  // Keys the browser would act on itself (scrolling, finding, leaving the
  // page's focus) when the game is the one listening.
  var keepFromBrowser = {
    Space: 1, ArrowUp: 1, ArrowDown: 1, ArrowLeft: 1, ArrowRight: 1, PageUp: 1, PageDown: 1,
    Home: 1, End: 1, Tab: 1, Backspace: 1, Quote: 1, Slash: 1, Enter: 1
  };

  function sdlKey(event) {
    if (event.code in namedKeys) return namedKeys[event.code];
    // Printable keys as the layout names them, unshifted, as SDL 1.2 does.
    if (event.key && event.key.length === 1) {
      var code = event.key.toLowerCase().charCodeAt(0);
      if (code >= 32 && code < 127) return code;
    }
    return 0;
  }

  var started = false;
  var over = false;

  // SDL 1.2's Alt modifiers (KMOD_LALT, KMOD_RALT): the game takes Enter
  // with Alt held as its full screen key.
  function sdlMod(event) {
    return event.altKey ? (event.code === 'AltRight' ? 0x200 : 0x100) : 0;
  }

  // Full screen for the stage; the game's own picture is 4:3 and the style
  // sheet keeps it so, with sharp pixels, on black. Browsers allow it only
  // within a key press or a click, so the page does it, not the game.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else {
      stage.requestFullscreen().then(function () { canvas.focus({ preventScroll: true }); },
        function () {});
    }
  }

  function isFullscreenKey(event) {
    return event.code === 'F11' ||
      (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter'));
  }

  function allowSound() {
    var media = Module['vorthaneAudio'];
    if (media && media.audio && media.audio.state === 'suspended') media.audio.resume();
  }

  function onKey(down, event) {
    allowSound();
    if (!started || over) return;
    var sym = sdlKey(event);
    if (event.code in keepFromBrowser || sym === 19) event.preventDefault();
    if (down && !event.repeat && isFullscreenKey(event)) {
      event.preventDefault();
      toggleFullscreen();
    }
    if (sym === 0 || (down && event.repeat)) return;
    // The game takes the full screen keys as such too, so they are never
    // one of its keys.
    Module['_vorthaneKeyEvent'](down ? 1 : 0, sym, sdlMod(event));
  }
  canvas.addEventListener('keydown', function (event) { onKey(true, event); });
  canvas.addEventListener('keyup', function (event) { onKey(false, event); });
  stage.addEventListener('pointerdown', function () {
    allowSound();
    canvas.focus({ preventScroll: true });
  });

  // A player who clicks elsewhere or leaves the tab is away: the game
  // pauses as its Pause key does (SDL_APPINPUTFOCUS is 2).
  var inputFocus = 2;
  function focusChanged(gained) {
    pausedHint.hidden = gained || !started || over;
    if (started && !over) Module['_vorthaneFocusEvent'](gained ? 1 : 0, inputFocus);
  }
  canvas.addEventListener('blur', function () { focusChanged(false); });
  canvas.addEventListener('focus', function () { focusChanged(true); });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) focusChanged(false);
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // Pads of the Gamepad API with the standard layout, handed to the game as
  // SDL 1.2 joystick events in the layout the desktop's SDL gives every pad
  // (SDL 2's game controller order: A 0, B 1, X 2, Y 3, Back 4, Guide 5,
  // Start 6, the stick buttons 7 and 8, the shoulders 9 and 10, the D-pad 11
  // to 14; the sticks' axes 0 to 3, the triggers 4 and 5, 0 at rest). The
  // game decides what each stands for. Read at every animation frame, only
  // while the game has the focus, as its keys are.
  var padButtons = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
  var padTriggers = { 6: 4, 7: 5 };
  var padsSeen = [];

  function standardPads() {
    var found = [];
    var all = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < all.length; i++) {
      if (all[i] && all[i].connected && all[i].mapping === 'standard') found.push(all[i]);
    }
    return found;
  }

  function axisValue(value) {
    return Math.max(-32768, Math.min(32767, Math.round(value * 32767)));
  }

  function readPads() {
    requestAnimationFrame(readPads);
    if (!started || over || document.activeElement !== canvas) return;
    var pads = standardPads();
    for (var p = 0; p < pads.length && p < 4; p++) {
      var pad = pads[p];
      var seen = padsSeen[p] || (padsSeen[p] = { buttons: {}, axes: {} });
      var send = function (kind, control, value) {
        var key = control;
        var table = kind === 0 ? seen.axes : seen.buttons;
        if (table[key] === value) return;
        table[key] = value;
        Module['_vorthanePadEvent'](kind, p, control, value);
      };
      for (var b = 0; b < pad.buttons.length && b < padButtons.length; b++) {
        if (b in padTriggers) send(0, padTriggers[b], axisValue(pad.buttons[b].value));
        else if (padButtons[b] >= 0) send(1, padButtons[b], pad.buttons[b].pressed ? 1 : 0);
      }
      for (var a = 0; a < pad.axes.length && a < 4; a++) send(0, a, axisValue(pad.axes[a]));
    }
  }
  requestAnimationFrame(readPads);
  // The touch controls (touch.js) press the game's keys through here, as
  // the keyboard does.
  window.vorthanePage = {
    key: function (down, sym) {
      if (started && !over) Module['_vorthaneKeyEvent'](down ? 1 : 0, sym, 0);
    },
    allowSound: allowSound,
    fullscreen: toggleFullscreen
  };

  document.getElementById('again').addEventListener('click', function () {
    location.reload();
  });

  function setProgress(done, total) {
    var share = total > 0 ? Math.min(1, done / total) : 0;
    progress.style.width = (share * 100).toFixed(1) + '%';
  }

  window.Module = {
    canvas: canvas,
    vorthanePadCount: function () { return standardPads().length; },
    // Emscripten reports the data download as "Downloading data... (x/y)".
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) {
        setProgress(+m[1], +m[2]);
        loadingDetail.textContent = Math.round(+m[2] / 1024) + ' KiB';
      }
    },
    onPresent: function () {
      if (started) return;
      started = true;
      window.vorthaneTimings = { title: performance.now() };
      loading.hidden = true;
      canvas.focus({ preventScroll: true });
      window.dispatchEvent(new Event('vorthane-started'));
    },
    onGameEnd: function (status) {
      over = true;
      var media = Module['vorthaneAudio'];
      if (media && media.audio) media.audio.close();
      var result = Module['gameResult'];
      document.getElementById('ended-title').textContent =
        result ? 'The battle is over' : 'You left the battle';
      document.getElementById('ended-score').textContent =
        result ? 'Your Score: ' + result.score : '';
      document.getElementById('ended-rank').textContent =
        result ? 'Your Rank: ' + result.rank : '';
      pausedHint.hidden = true;
      ended.hidden = false;
      document.getElementById('again').focus();
      window.vorthaneEnded = { status: status };
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  function loadGame() {
    var script = document.createElement('script');
    script.src = 'vorthane.js';
    script.onerror = function () { loadingDetail.textContent = 'The game could not be loaded.'; };
    document.body.appendChild(script);
  }

  loadGame();
  // The service worker keeps a copy of the page and the game for offline
  // play; it takes its copy once the game has started, not before.
  if (navigator.serviceWorker && window.isSecureContext) {
    var register = function () {
      navigator.serviceWorker.register('sw.js').catch(function () {});
    };
    if (started) register();
    else window.addEventListener('vorthane-started', register, { once: true });
  }
})();
