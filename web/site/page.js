// The page around the game: loads it with a progress bar and checks what it
// loaded (loader.js), hands it the keys and the pads (only while it has the
// focus, and without the page scrolling), pauses it when the player turns
// away and lets go of everything held then, lets sound start with the first
// key or click, offers full screen (the button, F11, Alt+Enter), and shows
// the end page when the game is over.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var loadingDetail = document.getElementById('loading-detail');
  var pausedHint = document.getElementById('paused-hint');
  var ended = document.getElementById('ended');

  // SDL 1.2's key codes, modifier bits and focus flag, which the game hands
  // the page from its own headers once it starts (web/sdl/PageConstants.cpp).
  function sdl() {
    return Module['sdl'];
  }

  // Keys the browser would act on itself (scrolling, finding, leaving the
  // page's focus) when the game is the one listening.
  var keepFromBrowser = {
    Space: 1, ArrowUp: 1, ArrowDown: 1, ArrowLeft: 1, ArrowRight: 1, PageUp: 1, PageDown: 1,
    Home: 1, End: 1, Tab: 1, Backspace: 1, Quote: 1, Slash: 1, Enter: 1
  };

  // SDL 1.2 names a printable key by its character, unshifted (a letter key
  // is its lower-case letter), so the layout decides: S is S on AZERTY and
  // Dvorak too. A letter key whose character is not a Latin letter (Russian,
  // Greek) answers by its position instead, or S and M would do nothing.
  function sdlKey(event) {
    var named = sdl().keys;
    if (event.code in named) return named[event.code];
    var character = event.key && event.key.length === 1 ? event.key.toLowerCase() : '';
    if (/^[a-z]$/.test(character)) return character.charCodeAt(0);
    var position = /^Key([A-Z])$/.exec(event.code || '');
    if (position) return position[1].toLowerCase().charCodeAt(0);
    if (character) {
      var code = character.charCodeAt(0);
      if (code >= 32 && code < 127) return code;
    }
    return 0;
  }

  var started = false;
  // Set once the page starts again on a new build (below): the game still
  // running here meanwhile must not start, so no battle is ever reloaded.
  var restarting = false;
  var over = false;

  // SDL 1.2's Alt modifiers (KMOD_LALT, KMOD_RALT): the game takes Enter
  // with Alt held as its full screen key.
  function sdlMod(event) {
    return event.altKey ? (event.code === 'AltRight' ? sdl().rightAlt : sdl().leftAlt) : 0;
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

  // The keys the game has been told are down, so that they can be let go
  // when the page loses the focus: their releases go elsewhere then.
  var keysDown = {};

  function onKey(down, event) {
    allowSound();
    if (!started || over) return;
    var sym = sdlKey(event);
    if (event.code in keepFromBrowser || sym === sdl().pause) event.preventDefault();
    if (down && !event.repeat && isFullscreenKey(event)) {
      event.preventDefault();
      toggleFullscreen();
    }
    if (sym === 0 || (down && event.repeat)) return;
    if (down) {
      keysDown[sym] = sdlMod(event);
      // Any key goes on from a pause.
      pausedHint.hidden = true;
    } else {
      delete keysDown[sym];
    }
    // The game takes the full screen keys as such too, so they are never
    // one of its keys.
    Module['_vorthaneKeyEvent'](down ? 1 : 0, sym, sdlMod(event));
  }

  function releaseKeys() {
    for (var sym in keysDown) Module['_vorthaneKeyEvent'](0, +sym, 0);
    keysDown = {};
  }
  canvas.addEventListener('keydown', function (event) { onKey(true, event); });
  canvas.addEventListener('keyup', function (event) { onKey(false, event); });
  stage.addEventListener('pointerdown', function () {
    allowSound();
    canvas.focus({ preventScroll: true });
  });

  // A player who clicks elsewhere or leaves the tab is away: a wave pauses
  // as with its Pause key, and everything held is let go, as the player's
  // hands have left the keys. A click only brings the focus back: the pause
  // lasts until a key (or a pad's button), as the title and closing screens
  // wait for one too, so the hint, worded for every screen, stays until
  // then.
  var away = false;
  function focusChanged(gained) {
    if (!started || over) return;
    if (gained === !away) return;
    away = !gained;
    if (away) {
      pausedHint.textContent = 'Click the game, then press a key to go on';
      pausedHint.hidden = false;
    } else if (!pausedHint.hidden) {
      pausedHint.textContent = 'Press a key to go on';
    }
    Module['_vorthaneFocusEvent'](gained ? 1 : 0, sdl().inputFocus);
    if (away) {
      releaseKeys();
      releasePads();
    }
  }
  canvas.addEventListener('blur', function () { focusChanged(false); });
  canvas.addEventListener('focus', function () { focusChanged(true); });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) focusChanged(false);
    else if (document.activeElement === canvas) focusChanged(true);
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // Pads of the Gamepad API with the standard layout, handed to the game as
  // SDL 1.2 joystick events in the layout the desktop's SDL gives every pad
  // (SDL 2's game controller order: A 0, B 1, X 2, Y 3, Back 4, Guide 5,
  // Start 6, the stick buttons 7 and 8, the shoulders 9 and 10, the D-pad 11
  // to 14; the sticks' axes 0 to 3, the triggers 4 and 5, 0 at rest). The
  // game decides what each stands for. Read at every animation frame, only
  // while the game has the focus, as its keys are, and only once a pad has
  // been seen: the browser announces one as it is plugged in, or at its
  // first press when it was there before the page (gamepadconnected), and
  // the game looks for pads as it starts and as it pauses. A player with no
  // pad costs the page no look at the pads each frame.
  var padButtons = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
  var padTriggers = { 6: 4, 7: 5 };
  var padsSeen = [];
  var readingPads = false;

  function startReadingPads() {
    if (readingPads) return;
    readingPads = true;
    requestAnimationFrame(readPads);
  }
  window.addEventListener('gamepadconnected', startReadingPads);

  function standardPads() {
    var found = [];
    var all = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < all.length; i++) {
      if (all[i] && all[i].connected && all[i].mapping === 'standard') found.push(all[i]);
    }
    if (found.length > 0) startReadingPads();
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
        if (kind === 1 && value === 1) pausedHint.hidden = true;
        Module['_vorthanePadEvent'](kind, p, control, value);
      };
      for (var b = 0; b < pad.buttons.length && b < padButtons.length; b++) {
        if (b in padTriggers) send(0, padTriggers[b], axisValue(pad.buttons[b].value));
        else if (padButtons[b] >= 0) send(1, padButtons[b], pad.buttons[b].pressed ? 1 : 0);
      }
      for (var a = 0; a < pad.axes.length && a < 4; a++) send(0, a, axisValue(pad.axes[a]));
    }
  }

  // Every pad control the game has been told is held, let go (buttons up,
  // axes at rest); the pads are read afresh when the page has the focus.
  function releasePads() {
    padsSeen.forEach(function (seen, p) {
      for (var b in seen.buttons) {
        if (seen.buttons[b] !== 0) Module['_vorthanePadEvent'](1, p, +b, 0);
      }
      for (var a in seen.axes) {
        if (seen.axes[a] !== 0) Module['_vorthanePadEvent'](0, p, +a, 0);
      }
    });
    padsSeen = [];
  }

  // The touch controls (touch.js) press the game's keys through here, as
  // the keyboard does, so a focus lost with a thumb down lets go of them too.
  window.vorthanePage = {
    key: function (down, sym) {
      if (!started || over) return;
      if (down) {
        keysDown[sym] = 0;
        pausedHint.hidden = true;
      } else {
        delete keysDown[sym];
      }
      Module['_vorthaneKeyEvent'](down ? 1 : 0, sym, 0);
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
    loadingDetail.textContent = Math.round(done / 1024) + ' of ' + Math.round(total / 1024) +
      ' KiB';
  }

  // Said in words, in place of the bar, and kept for the tests.
  function showLoadError(message) {
    if (started) return;
    document.querySelector('#loading .bar').style.display = 'none';
    loadingDetail.textContent = '';
    var shown = document.getElementById('load-error');
    shown.textContent = message;
    shown.hidden = false;
    window.vorthaneLoadError = message;
  }

  window.Module = {
    canvas: canvas,
    arguments: window.VorthaneScores ? VorthaneScores.gameArguments() : [],
    vorthanePadCount: function () { return standardPads().length; },
    // The checked files are handed to Emscripten (loader.js); a failure
    // past them (a file the checks could not catch) still gets words.
    onAbort: function () {
      showLoadError('The game stopped while starting: its files may be damaged. ' +
        'Reload the page to try again.');
    },
    onPresent: function () {
      if (started || restarting) return;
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
      // The closing screen's own lines, as the game wrote them.
      var result = Module['gameResult'];
      document.getElementById('ended-title').textContent =
        result ? 'The battle is over' : 'You left the battle';
      document.getElementById('ended-score').textContent = result ? result.lines[0] : '';
      document.getElementById('ended-rank').textContent = result ? result.lines[1] : '';
      if (window.VorthaneScores) VorthaneScores.showEnd(result ? Module['hallOfFame'] : null);
      pausedHint.hidden = true;
      ended.hidden = false;
      document.getElementById('again').focus();
      window.vorthaneEnded = { status: status };
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  function loadGame() {
    // The loader is one of the page's own files: without it nothing can
    // be checked or started, which the player is told as for any other.
    if (!window.VorthaneLoader) {
      showLoadError('The game\u2019s files are damaged or incomplete (loader.js is missing).' +
        ' Reload the page to try again.');
      return;
    }
    window.VorthaneLoader.load(window.Module, { progress: setProgress, fail: showLoadError });
  }

  // A new build's worker takes over as soon as it holds the whole build
  // (sw.js). A page whose game has not started yet starts again on it; a
  // game in progress keeps the build it loaded (it needs no file more), and
  // the next visit gets the new one whole.
  if (navigator.serviceWorker) {
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (started) return;
      restarting = true;
      location.reload();
    });
  }
  loadGame();
  // The service worker keeps a copy of the page and the game for offline
  // play; it takes its copy once the game has started, not before.
  if (navigator.serviceWorker && window.isSecureContext) {
    // Registering a worker already there asks for no new build: the
    // update check does.
    // (Chromium's check may answer from the HTTP cache, so the worker's
    // script is fetched past it first.)
    var register = function () {
      fetch('sw.js', { cache: 'reload' }).catch(function () {}).then(function () {
        return navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' });
      }).then(function (registration) {
        return registration.update();
      }).catch(function () {});
    };
    if (started) register();
    else window.addEventListener('vorthane-started', register, { once: true });
  }
})();
