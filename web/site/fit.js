// Sizes the game to the screen it is on, from a phone held either way to a
// 4K monitor: the 4:3 picture as large as the window leaves room for, never
// wider than the window and never needing a scroll to play. Scaled up, the
// pixels stay sharp: the largest whole multiple of the device's own pixels
// where at least twice the picture fits, nearest-neighbour in between (on a
// phone that is nearly always the case, its screen has two or three device
// pixels to the CSS pixel). Scaled down, below one device pixel a pixel, the
// picture is smoothed, as sharp pixels would drop whole lines of it.
'use strict';

(function () {
  var root = document.documentElement;
  var header = document.querySelector('header');
  var stage = document.getElementById('stage');
  var pictureW = 800;
  var pictureH = 600;
  // Height under the picture a phone held upright keeps for the thumbs.
  var thumbRoom = 180;
  // The list of controls beside the picture, with the gap to it.
  var asideRoom = 300 + 24;

  function touchCapable() {
    return navigator.maxTouchPoints > 0 ||
      (window.matchMedia && matchMedia('(any-pointer: coarse)').matches);
  }

  // Device pixels per picture pixel for a space of w by h CSS pixels.
  function scaleFor(w, h) {
    var dpr = window.devicePixelRatio || 1;
    var fit = Math.min(w * dpr / pictureW, h * dpr / pictureH);
    return fit >= 2 ? Math.floor(fit) : fit;
  }

  function px(value) {
    return parseFloat(value) || 0;
  }

  function layOut() {
    var dpr = window.devicePixelRatio || 1;
    var w = root.clientWidth;
    var h = window.innerHeight;
    var portrait = h > w;
    var touch = touchCapable();
    // A phone on its side has no height to spare: the title goes, the
    // picture takes the whole height and the thumbs its sides.
    var tight = !portrait && h < 540;
    root.classList.toggle('fit-portrait', portrait);
    root.classList.toggle('fit-tight', tight);
    root.classList.toggle('fit-touch', touch);

    var scale;
    if (document.fullscreenElement === stage) {
      scale = scaleFor(w, h);
    } else {
      var style = getComputedStyle(stage);
      var border = px(style.borderLeftWidth) + px(style.borderRightWidth);
      var main = getComputedStyle(stage.parentElement);
      var sides = px(main.paddingLeft) + px(main.paddingRight);
      var beside = !portrait && !tight && w - sides - border - asideRoom >= pictureW * 0.75;
      var roomW = w - sides - border - (beside ? asideRoom : 0);
      var below = portrait && touch ? thumbRoom : px(main.paddingBottom);
      var roomH = h - header.offsetHeight - border - below;
      scale = scaleFor(Math.max(roomW, 1), Math.max(roomH, 1));
      root.style.setProperty('--stage-w', (pictureW * scale / dpr) + 'px');
      root.style.setProperty('--stage-h', (pictureH * scale / dpr) + 'px');
      // The thumbs get the rest of the screen under the picture.
      root.style.setProperty('--thumb-room',
        Math.max(thumbRoom, roomH + below - pictureH * scale / dpr) + 'px');
    }
    root.classList.toggle('fit-smooth', scale < 1);
    window.vorthaneFit = { scale: scale, portrait: portrait, tight: tight, touch: touch };
    window.dispatchEvent(new Event('vorthane-fit'));
  }

  // A phone in full screen plays on its side, where the browser lets the
  // page ask for that (an installed app is asked by its manifest instead).
  function holdLandscape() {
    if (document.fullscreenElement && touchCapable() && screen.orientation &&
        screen.orientation.lock) {
      screen.orientation.lock('landscape').catch(function () {});
    }
  }

  // A phone's browser sizes its layout viewport by what the page first
  // showed, so the first layout is checked again once it has taken effect.
  function settle(tries) {
    var w = root.clientWidth;
    var h = window.innerHeight;
    layOut();
    if (tries > 0 && (w !== root.clientWidth || h !== window.innerHeight)) settle(tries - 1);
  }

  window.addEventListener('resize', function () { settle(2); });
  document.addEventListener('fullscreenchange', function () {
    holdLandscape();
    layOut();
  });
  if (window.matchMedia) {
    var density = function () {
      matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
        .addEventListener('change', function () {
          layOut();
          density();
        }, { once: true });
    };
    density();
  }
  settle(2);
  window.addEventListener('load', function () { settle(2); });
})();
