// Touch controls for a phone or tablet, as the game's own keys: the left
// thumb drives with a stick that appears where it lands and follows it, the
// right thumb held anywhere on its half is Space held, and small buttons
// give Pause, Escape and S, full screen and the list of controls. Every
// control presses and releases the game's keys through the page's key path,
// so the game sees nothing but keys. The controls show once the page is
// touched and hide again at a key or a pad button.
'use strict';

(function () {
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var root = document.documentElement;

  // SDL 1.2's key codes (SDLKey) of the keys the controls press.
  var keyUp = 273;
  var keyDown = 274;
  var keyRight = 275;
  var keyLeft = 276;
  var keyFire = 32;
  // A tap that drives nowhere is a key the game reads only as "any key":
  // it starts the wave, ends a pause or a screen and does nothing in play.
  var keyAny = 13;

  // CSS pixels: how far the thumb moves before the stick counts, and how
  // far the stick reaches before its base follows the thumb.
  var deadZone = 12;
  var reach = 56;
  // tan(22.5 degrees): the stick's eight directions are 45 degrees each, so
  // the diagonals press both of their arrows.
  var diagonal = 0.4142;

  function element(tag, className, parent) {
    var made = document.createElement(tag);
    made.className = className;
    if (parent) parent.appendChild(made);
    return made;
  }

  var layer = element('div', 'touch');
  layer.id = 'touch';
  layer.setAttribute('aria-hidden', 'true');
  var stickBase = element('div', 'touch-visual touch-stick', layer);
  var stickKnob = element('div', 'touch-knob', stickBase);
  var fireZone = element('div', 'touch-visual touch-fire', layer);
  fireZone.textContent = 'FIRE';
  // The game's keys on one bar, the page's own buttons on the other.
  var keyBar = element('div', 'touch-visual touch-buttons', layer);
  var pageBar = element('div', 'touch-visual touch-buttons', layer);
  stage.insertBefore(layer, canvas.nextSibling);

  function page() {
    return window.vorthanePage;
  }

  function sendKey(down, sym) {
    if (page()) page().key(down, sym);
  }

  // Page actions run when the finger lifts: browsers allow full screen and
  // sound only within a gesture, and a touch's gesture is its end.
  var fullscreenIcon = '<svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true">' +
    '<path d="M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6" fill="none" stroke="currentColor" ' +
    'stroke-width="2.5"/></svg>';
  var pauseIcon = '<svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true">' +
    '<path d="M7 4h3v16H7zM14 4h3v16h-3z" fill="currentColor"/></svg>';
  var buttons = [
    { icon: pauseIcon, name: 'pause', title: 'Pause', key: 19 },
    { label: 'Esc', name: 'escape', key: 27 },
    { label: 'S', name: 'screenshot', key: 115 },
    { icon: fullscreenIcon, name: 'fullscreen', title: 'Full screen',
      action: function () { if (page()) page().fullscreen(); } },
    { label: '?', name: 'controls', title: 'The controls',
      action: function () {
        if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
        document.querySelector('aside').scrollIntoView();
      } },
  ];
  buttons.forEach(function (button) {
    var made = element('button', 'touch-button', button.key ? keyBar : pageBar);
    made.type = 'button';
    made.tabIndex = -1;
    if (button.icon) made.innerHTML = button.icon;
    else made.textContent = button.label;
    made.dataset.control = button.name;
    made.title = button.title || button.label;
    button.element = made;
  });

  function buttonFor(target) {
    for (var i = 0; i < buttons.length; i++) {
      if (buttons[i].element === target || buttons[i].element.contains(target)) return buttons[i];
    }
    return null;
  }

  // Where the stick and the fire zone rest before a thumb lands, and where
  // the layer covers: the picture, and on a phone the thumbs' room beside
  // or below it.
  var rest = { stickX: 0, stickY: 0, fireX: 0, fireY: 0 };

  function px(value) {
    return parseFloat(value) || 0;
  }

  function place() {
    var fit = window.vorthaneFit || {};
    var style = layer.style;
    var box = stage.getBoundingClientRect();
    var stageStyle = getComputedStyle(stage);
    var pictureW = stage.clientWidth;
    var pictureH = stage.clientHeight;
    var left = 0;
    var top = 0;
    var width = pictureW;
    var height = pictureH;
    if (document.fullscreenElement !== stage && fit.touch && (fit.portrait || fit.tight)) {
      left = -(box.left + px(stageStyle.borderLeftWidth));
      width = root.clientWidth;
      if (fit.portrait) height = pictureH + px(stageStyle.marginBottom);
    }
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';

    var shown = canvas.getBoundingClientRect();
    var side = (width - shown.width) / 2;
    var layout;
    if (height > pictureH + 1) {
      // Upright: the thumbs below the picture, the buttons just under it.
      var room = height - pictureH;
      rest.stickX = width * 0.25;
      rest.fireX = width * 0.75;
      rest.stickY = rest.fireY = pictureH + Math.min(room * 0.5, room - reach - 8);
      layout = 'below';
    } else {
      // On its side: each thumb on its side of the picture, low down, the
      // buttons above them where the sides have room, else over the top of
      // the picture.
      rest.stickX = Math.max(side / 2, reach + 8);
      rest.fireX = width - rest.stickX;
      rest.stickY = rest.fireY = height * 0.7;
      layout = side >= 64 ? 'sides' : 'top';
    }
    layer.dataset.layout = layout;
    var middle = width / 2;
    var barTop = layout === 'below' ? pictureH + 8 : 8;
    keyBar.style.top = pageBar.style.top = barTop + 'px';
    if (layout === 'sides') {
      keyBar.style.left = (side / 2) + 'px';
      pageBar.style.left = (width - side / 2) + 'px';
    } else {
      // One row about the middle, the page's buttons on the right.
      var gap = 16;
      var start = middle - (keyBar.offsetWidth + gap + pageBar.offsetWidth) / 2;
      keyBar.style.left = (start + keyBar.offsetWidth / 2) + 'px';
      pageBar.style.left = (start + keyBar.offsetWidth + gap + pageBar.offsetWidth / 2) + 'px';
    }
    if (!stick) moveStick(rest.stickX, rest.stickY, 0, 0);
    fireZone.style.left = rest.fireX + 'px';
    fireZone.style.top = rest.fireY + 'px';
  }

  function moveStick(baseX, baseY, knobX, knobY) {
    stickBase.style.left = baseX + 'px';
    stickBase.style.top = baseY + 'px';
    stickKnob.style.transform = 'translate(' + knobX + 'px, ' + knobY + 'px)';
  }

  // The left thumb: which arrows it holds down now.
  var stick = null;
  var held = {};
  held[keyUp] = held[keyDown] = held[keyLeft] = held[keyRight] = false;

  function hold(sym, down) {
    if (held[sym] === down) return;
    held[sym] = down;
    sendKey(down, sym);
  }

  function steer() {
    var dx = stick.x - stick.baseX;
    var dy = stick.y - stick.baseY;
    var distance = Math.sqrt(dx * dx + dy * dy);
    if (distance > reach) {
      // The base follows the thumb, so turning back answers at once.
      stick.baseX = stick.x - dx * reach / distance;
      stick.baseY = stick.y - dy * reach / distance;
      dx = stick.x - stick.baseX;
      dy = stick.y - stick.baseY;
      distance = reach;
    }
    if (distance > deadZone) stick.moved = true;
    var live = distance > deadZone;
    hold(keyUp, live && -dy > Math.abs(dx) * diagonal);
    hold(keyDown, live && dy > Math.abs(dx) * diagonal);
    hold(keyLeft, live && -dx > Math.abs(dy) * diagonal);
    hold(keyRight, live && dx > Math.abs(dy) * diagonal);
    moveStick(stick.baseX, stick.baseY, dx, dy);
  }

  function releaseStick() {
    [keyUp, keyDown, keyLeft, keyRight].forEach(function (sym) { hold(sym, false); });
    stick = null;
    stickBase.classList.remove('active');
    moveStick(rest.stickX, rest.stickY, 0, 0);
  }

  // The right thumbs: Space is held while any of them is down.
  var firing = {};
  var fireCount = 0;

  // The buttons held, by touch.
  var pressing = {};

  function spot(touch) {
    var box = layer.getBoundingClientRect();
    return { x: touch.clientX - box.left, y: touch.clientY - box.top, width: box.width };
  }

  function showControls() {
    if (!root.classList.contains('touch-shown')) {
      root.classList.add('touch-shown');
      // The bars are measured to be placed, which they can be only now.
      place();
      watchPads();
    }
  }

  function hideControls() {
    root.classList.remove('touch-shown');
  }

  layer.addEventListener('touchstart', function (event) {
    event.preventDefault();
    showControls();
    canvas.focus({ preventScroll: true });
    for (var i = 0; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      var button = buttonFor(touch.target);
      var at = spot(touch);
      if (button) {
        pressing[touch.identifier] = button;
        button.element.classList.add('active');
        if (button.key) sendKey(true, button.key);
      } else if (at.x < at.width / 2 && !stick) {
        stick = { id: touch.identifier, x: at.x, y: at.y, baseX: at.x, baseY: at.y, moved: false };
        stickBase.classList.add('active');
        steer();
      } else if (at.x >= at.width / 2) {
        firing[touch.identifier] = true;
        if (fireCount++ === 0) {
          fireZone.classList.add('active');
          sendKey(true, keyFire);
        }
      }
    }
  }, { passive: false });

  layer.addEventListener('touchmove', function (event) {
    event.preventDefault();
    for (var i = 0; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      if (stick && touch.identifier === stick.id) {
        var at = spot(touch);
        stick.x = at.x;
        stick.y = at.y;
        steer();
      }
    }
  }, { passive: false });

  function touchEnded(event) {
    event.preventDefault();
    var gesture = event.type === 'touchend';
    if (gesture && page()) page().allowSound();
    for (var i = 0; i < event.changedTouches.length; i++) {
      var id = event.changedTouches[i].identifier;
      if (stick && id === stick.id) {
        var tapped = !stick.moved;
        releaseStick();
        if (tapped && gesture) {
          sendKey(true, keyAny);
          sendKey(false, keyAny);
        }
      } else if (firing[id]) {
        delete firing[id];
        if (--fireCount === 0) {
          fireZone.classList.remove('active');
          sendKey(false, keyFire);
        }
      } else if (pressing[id]) {
        var button = pressing[id];
        delete pressing[id];
        button.element.classList.remove('active');
        if (button.key) sendKey(false, button.key);
        if (button.action && gesture) button.action();
      }
    }
  }
  layer.addEventListener('touchend', touchEnded, { passive: false });
  layer.addEventListener('touchcancel', touchEnded, { passive: false });
  // A long press opens no menu over the game.
  layer.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // A player back on the keys or a pad has no use for the thumbs' controls.
  window.addEventListener('keydown', hideControls, true);

  function padPressed() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var p = 0; p < pads.length; p++) {
      if (!pads[p]) continue;
      for (var b = 0; b < pads[p].buttons.length; b++) {
        if (pads[p].buttons[b].pressed) return true;
      }
    }
    return false;
  }

  // Pads are read only while the controls show, once an animation frame.
  function watchPads() {
    if (!root.classList.contains('touch-shown')) return;
    if (padPressed()) hideControls();
    else requestAnimationFrame(watchPads);
  }

  window.addEventListener('vorthane-fit', place);
  window.addEventListener('resize', place);
  document.addEventListener('fullscreenchange', place);
  place();
})();
