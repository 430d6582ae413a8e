// The game on a phone: Chromium emulating each phone (its screen, pixel
// density and touch), with fingers put down, moved and lifted through the
// DevTools protocol, several at once as two thumbs do. The pictures are
// checked against the desktop build's own code, as in the rest of the suite.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  canvasRgb, env, KnownDevices, launch, mismatches, probe, readPpm, scratch, screenH, screenW, serve, sleep, viewH,
  waitForTitle, withRetries, withStandardPad,
} from './harness.mjs';

// The phones the page is played on: upright and on their side, from the
// smallest common screen (360 by 640) up.
const phones = ['Pixel 5', 'Pixel 5 landscape', 'iPhone 12 landscape', 'Galaxy S5',
  'Galaxy S5 landscape'];

let site;
let chromium;
let work;

before(async () => {
  site = await serve(env('VORTHANE_SITE'));
  chromium = await launch();
  work = scratch();
});

after(async () => {
  await chromium?.close();
  site?.stop();
  work?.remove();
});

async function openPhone(browser, device, url = site.address) {
  const page = await browser.newPage();
  await page.emulate(KnownDevices[device]);
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  await page.goto(url);
  await waitForTitle(page);
  await sleep(200);
  return { page, problems };
}

// Fingers on the screen, in CSS pixels of the page. Each event carries
// every finger still down, as a touch screen reports them.
async function fingers(page) {
  const cdp = await page.createCDPSession();
  const down = new Map();
  const send = (type) => cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: [...down].map(([id, at]) => ({ id, x: at.x, y: at.y, radiusX: 8, radiusY: 8 })),
  });
  return {
    down: async (id, x, y) => {
      down.set(id, { x, y });
      await send('touchStart');
    },
    move: async (id, x, y) => {
      down.set(id, { x, y });
      await send('touchMove');
    },
    up: async (id) => {
      down.delete(id);
      await send('touchEnd');
    },
    tap: async (x, y, holdMs = 80) => {
      down.set(99, { x, y });
      await send('touchStart');
      await sleep(holdMs);
      down.delete(99);
      await send('touchEnd');
    },
  };
}

// Where things are on the page, in CSS pixels of the viewport.
const geometry = (page) => page.evaluate(() => {
  const box = (element) => {
    if (!element) return null;
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
      height: r.height, shown: r.width > 0 && getComputedStyle(element).display !== 'none' };
  };
  const control = (name) => box(document.querySelector(`[data-control="${name}"]`));
  return {
    width: document.documentElement.clientWidth,
    height: window.innerHeight,
    scrollWidth: document.documentElement.scrollWidth,
    dpr: window.devicePixelRatio,
    picture: box(document.getElementById('screen')),
    fullscreen: box(document.getElementById('fullscreen')),
    rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
    stick: box(document.querySelector('.touch-stick')),
    fire: box(document.querySelector('.touch-fire')),
    buttons: ['pause', 'escape', 'screenshot', 'fullscreen', 'controls'].map(control),
  };
});

const inView = (r, g) => r.left >= -0.5 && r.top >= -0.5 && r.right <= g.width + 0.5 &&
  r.bottom <= g.height + 0.5;

async function locateView(page, name) {
  const capture = join(work.folder, name);
  writeFileSync(capture, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`),
    await canvasRgb(page)]));
  return (await probe('locate', capture)).trim().split(/\s+/).map(Number);
}

async function closingScreen(page, name) {
  const capture = join(work.folder, name);
  writeFileSync(capture, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`),
    await canvasRgb(page)]));
  return (await probe('closing', capture)).trim();
}

// Counts the shot's sound as the page starts it, and listens to the effects
// where the game mixes them in, as the desktop suite does. The shot is
// found among the decoded sounds by decoding the packed file again.
async function listenToShots(page) {
  const found = await page.evaluate(async () => {
    const media = Module.vorthaneAudio;
    const bytes = Module.FS.readFile('/snd/shot.wav');
    const shot = await media.audio.decodeAudioData(bytes.slice().buffer);
    window.shotBuffers = Object.values(media.sounds).filter((b) => b && b.length === shot.length);
    window.shotsStarted = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      if (window.shotBuffers.includes(this.buffer)) window.shotsStarted++;
      return start.apply(this, args);
    };
    const analyser = media.audio.createAnalyser();
    analyser.fftSize = 2048;
    media.effectsGain.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    window.effectsLevel = () => {
      analyser.getFloatTimeDomainData(samples);
      let sum = 0;
      for (const s of samples) sum += s * s;
      return 10 * Math.log10(sum / samples.length + 1e-12);
    };
    return { shots: window.shotBuffers.length, sounds: Object.keys(media.sounds).length };
  });
  assert.equal(found.shots, 1, `the shot is not one of the ${found.sounds} sounds`);
  return async (ms) => {
    const first = await page.evaluate(() => window.shotsStarted);
    let loudest = -120;
    for (let t = 0; t < ms; t += 50) {
      loudest = Math.max(loudest, await page.evaluate(() => window.effectsLevel()));
      await sleep(50);
    }
    return { started: (await page.evaluate(() => window.shotsStarted)) - first, loudest };
  };
}

// A tap on the thumbs' room, clear of the buttons: the stick's half.
function leftThumb(g) {
  return { x: g.width * 0.2, y: Math.min(g.height - 40, g.picture.bottom + (g.height - g.picture.bottom) * 0.6) };
}

function rightThumb(g) {
  return { x: g.width * 0.8, y: leftThumb(g).y };
}

async function startWaveByTap(page, touch) {
  const title = await canvasRgb(page);
  const g = await geometry(page);
  const at = leftThumb(g);
  await touch.tap(at.x, at.y);
  await withRetries(100, async () => {
    await sleep(100);
    assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2,
      'a tap did not start the wave');
  });
  await sleep(400);
}

// Plays a wave by touch alone: a tap starts it, the stick drives, a held
// thumb fires, both at once, then each button does what its key does.
async function playByTouch(page, problems) {
  // The picture is the desktop's, whatever size the phone shows it at.
  const title = join(work.folder, 'phone-title.ppm');
  await probe('title', title);
  assert.equal(mismatches(await canvasRgb(page), readPpm(title).rgb), 0,
    'the title differs from the desktop\'s');
  const touch = await fingers(page);
  await startWaveByTap(page, touch);
  const g = await geometry(page);
  const left = leftThumb(g);
  const right = rightThumb(g);

  // The right thumb held fires: the player's shots are heard (only the
  // player's gun makes the shot's sound), and none once it lifts.
  const shots = await listenToShots(page);
  await touch.down(2, right.x, right.y);
  const firing = await shots(900);
  await touch.up(2);
  await sleep(300);
  const after = await shots(600);
  assert.ok(firing.started >= 2 && firing.loudest > -40,
    `the shots are not heard (${firing.started} started, ${firing.loudest.toFixed(1)} dB)`);
  assert.equal(after.started, 0, 'the gun fires on after the thumb lifted');

  // The left thumb pushed up drives the tank up; the view follows it.
  const [, startY] = await locateView(page, 'phone-start.ppm');
  await touch.down(1, left.x, left.y);
  await touch.move(1, left.x, left.y - 30);
  await touch.move(1, left.x + 4, left.y - 70);
  await sleep(800);
  await touch.up(1);
  await sleep(200);
  const [, drivenY] = await locateView(page, 'phone-driven.ppm');
  assert.ok(drivenY < startY, `the stick did not drive the tank up (${startY} then ${drivenY})`);

  // Both thumbs at once: reversing (slower than driving on) while firing.
  await touch.down(1, left.x, left.y);
  await touch.down(2, right.x, right.y);
  await touch.move(1, left.x, left.y + 70);
  const both = await shots(2200);
  await touch.up(2);
  await touch.up(1);
  await sleep(200);
  const [, reversedY] = await locateView(page, 'phone-both.ppm');
  assert.ok(reversedY > drivenY, `the tank did not reverse while firing (${drivenY} then ${reversedY})`);
  assert.ok(both.started >= 2, `${both.started} shots while reversing`);

  const pressButton = async (index) => {
    const b = g.buttons[index];
    await touch.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  };
  // Pause holds everything; a tap goes on.
  await pressButton(0);
  await sleep(300);
  const held = await canvasRgb(page);
  await sleep(700);
  assert.equal(mismatches(held, await canvasRgb(page), 0, viewH), 0, 'Pause let the game move');
  await touch.tap(right.x, right.y);
  await sleep(700);
  assert.ok(mismatches(held, await canvasRgb(page), 0, viewH) > 0, 'a tap did not end the pause');

  // S offers the screen as out.bmp.
  await page.evaluate(() => {
    window.offered = [];
    Module.onScreenshot = (name, size) => window.offered.push({ name, size });
  });
  await pressButton(2);
  await page.waitForFunction(() => window.offered.length > 0, { timeout: 5000 });
  assert.equal(await page.evaluate(() => window.offered[0].name), 'out.bmp');

  // Escape ends the battle: the closing screen, exactly the desktop's.
  await pressButton(1);
  await sleep(800);
  const read = await closingScreen(page, 'phone-closing.ppm');
  const m = /^score (\d+) rank (.+) mismatched (\d+)$/.exec(read);
  assert.ok(m, `not a closing screen: ${read}`);
  assert.equal(+m[3], 0, `the closing screen differs in ${m[3]} pixels`);
  // A tap there is any key: the end page.
  await touch.tap(left.x, left.y);
  await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
  // The end page repeats the closing screen's own line, two spaces and all.
  assert.equal(await page.evaluate(() => document.getElementById('ended-score').textContent),
    `Your Score:  ${m[1]}`);
  assert.deepEqual(problems, []);
}

describe('fitting the screen', () => {
  // How large the picture must be on each screen: the whole height or width
  // it has room for, and its pixels sharp or smoothed by their scale.
  const screens = [
    { name: 'Pixel 5', device: 'Pixel 5', fills: 'width', sharp: true },
    { name: 'Pixel 5 landscape', device: 'Pixel 5 landscape', fills: 'height', sharp: true },
    { name: 'iPhone 12 landscape', device: 'iPhone 12 landscape', fills: 'height', sharp: true },
    { name: '360x640 phone', device: 'Galaxy S5', fills: 'width', sharp: true },
    { name: '360x640 phone on its side', device: 'Galaxy S5 landscape', fills: 'height', sharp: true },
    { name: '360x640 at one pixel a pixel', viewport: { width: 360, height: 640 }, fills: 'width',
      sharp: false },
    { name: '1366x768 laptop', viewport: { width: 1366, height: 768 }, fills: 'height', sharp: true },
    { name: '4K monitor', viewport: { width: 3840, height: 2160 }, scale: 3, sharp: true },
  ];

  for (const screen of screens) {
    it(`shows the whole game as large as fits on a ${screen.name}`, async () => {
      const page = await chromium.browser.newPage();
      if (screen.device) await page.emulate(KnownDevices[screen.device]);
      else await page.setViewport(screen.viewport);
      await page.goto(site.address);
      await waitForTitle(page);
      await sleep(200);
      const g = await geometry(page);
      const p = g.picture;
      assert.ok(g.scrollWidth <= g.width, `${g.scrollWidth - g.width} px stick out sideways`);
      assert.ok(inView(p, g), `the picture ${JSON.stringify(p)} is not wholly in ${g.width}x${g.height}`);
      assert.ok(Math.abs(p.width / p.height - 4 / 3) < 0.005, `picture ${p.width}x${p.height}`);
      const scale = p.width * g.dpr / screenW;
      if (screen.fills === 'height') {
        // As tall as it may be: a phone on its side gives it the whole
        // height; a desktop keeps the title above it.
        const room = screen.device ? g.height : g.height - p.top - 8;
        assert.ok(p.height >= room - 24, `${p.height} px tall of ${room}`);
      }
      if (screen.fills === 'width') assert.ok(p.width >= g.width - 24, `${p.width} px wide of ${g.width}`);
      if (screen.scale) assert.ok(Math.abs(scale - screen.scale) < 1e-6, `scale ${scale}`);
      // Twice or more: a whole number of device pixels to a picture pixel.
      if (scale >= 2) assert.ok(Math.abs(scale - Math.round(scale)) < 1e-6, `scale ${scale}`);
      assert.equal(g.rendering, screen.sharp ? 'pixelated' : 'auto', `scale ${scale.toFixed(3)}`);
      if (!screen.device) {
        assert.ok(inView(g.fullscreen, g), 'the Full screen button is out of view');
      }
      await page.close();
    });
  }

  for (const device of phones) {
    it(`puts the thumbs' controls ${/landscape/.test(device) ? 'beside' : 'below'} the picture on a ${device}, once touched`, async () => {
      const { page } = await openPhone(chromium.browser, device);
      const before = await geometry(page);
      assert.ok(!before.stick.shown && !before.fire.shown && before.buttons.every((b) => !b.shown),
        'the controls show before the page is touched');
      const touch = await fingers(page);
      await startWaveByTap(page, touch);
      const g = await geometry(page);
      const p = g.picture;
      for (const [name, r] of [['stick', g.stick], ['fire', g.fire], ...g.buttons.map((b, i) => [`button ${i}`, b])]) {
        assert.ok(r.shown, `the ${name} does not show`);
        assert.ok(inView(r, g), `the ${name} ${JSON.stringify(r)} is out of view`);
        assert.ok(r.width >= 48 && r.height >= 48, `the ${name} is ${r.width}x${r.height}`);
      }
      const middle = (r) => ({ x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 });
      if (/landscape/.test(device)) {
        assert.ok(middle(g.stick).x < p.left + 8, 'the stick is not on the left of the picture');
        assert.ok(middle(g.fire).x > p.right - 8, 'fire is not on the right of the picture');
      } else {
        assert.ok(g.stick.top >= p.bottom && g.fire.top >= p.bottom, 'the thumbs cover the picture');
        assert.ok(g.buttons.every((b) => b.top >= p.bottom), 'the buttons cover the picture');
      }
      // A key hides them again: the player is back on the keyboard.
      await page.keyboard.press('KeyX');
      const keyed = await geometry(page);
      assert.ok(!keyed.stick.shown && !keyed.fire.shown, 'a key left the controls showing');
      await page.close();
    });
  }

  it('fits again when the phone is turned', async () => {
    const { page } = await openPhone(chromium.browser, 'Pixel 5');
    const touch = await fingers(page);
    await startWaveByTap(page, touch);
    const upright = await geometry(page);
    await page.emulate(KnownDevices['Pixel 5 landscape']);
    await sleep(300);
    const turned = await geometry(page);
    assert.ok(turned.scrollWidth <= turned.width, 'the turned page sticks out sideways');
    assert.ok(inView(turned.picture, turned), 'the turned picture is not wholly in view');
    assert.ok(Math.abs(turned.picture.height - turned.height) < 1,
      `${turned.picture.height} px tall of ${turned.height} on its side`);
    assert.ok(turned.picture.height > upright.picture.height);
    assert.ok(turned.stick.right <= turned.picture.left + 60 && inView(turned.fire, turned),
      'the thumbs did not move to the sides');
    await page.close();
  });

  it('hides the thumbs\' controls at a pad button', async () => {
    const page = await chromium.browser.newPage();
    await withStandardPad(page);
    await page.emulate(KnownDevices['Pixel 5 landscape']);
    await page.goto(site.address);
    await waitForTitle(page);
    const touch = await fingers(page);
    await startWaveByTap(page, touch);
    assert.ok((await geometry(page)).stick.shown, 'the touch did not show the controls');
    await sleep(300);
    assert.ok((await geometry(page)).stick.shown, 'the controls hid with no pad button pressed');
    await page.evaluate(() => { window.testPad.buttons[0].pressed = true; });
    await page.waitForFunction(
      () => getComputedStyle(document.querySelector('.touch-stick')).display === 'none',
      { timeout: 3000 });
    await page.close();
  });

  it('neither scrolls nor selects under a thumb, and asks for landscape in full screen', async () => {
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.lockedTo = [];
      if (screen.orientation) {
        screen.orientation.lock = (to) => {
          window.lockedTo.push(to);
          return Promise.resolve();
        };
      }
    });
    await page.emulate(KnownDevices['Pixel 5']);
    await page.goto(site.address);
    await waitForTitle(page);
    const touch = await fingers(page);
    await startWaveByTap(page, touch);
    const g = await geometry(page);
    // The page is taller than the screen (the list of controls is below),
    // so a swipe up would scroll it were it not the game's.
    const tall = await page.evaluate(() => document.documentElement.scrollHeight);
    assert.ok(tall > g.height, 'the page is too short for the swipe to mean anything');
    const from = rightThumb(g);
    await touch.down(1, from.x, from.y);
    for (let y = from.y; y > g.picture.top + 20; y -= 40) await touch.move(1, from.x, y);
    await touch.up(1);
    await sleep(200);
    const after = await page.evaluate(() => ({
      scrolled: window.scrollY,
      selected: String(window.getSelection()),
      zoom: window.visualViewport.scale,
    }));
    assert.deepEqual(after, { scrolled: 0, selected: '', zoom: 1 });
    const styles = await page.evaluate(() => {
      const of = (id) => getComputedStyle(document.getElementById(id));
      return { stage: of('stage').touchAction, layer: of('touch').touchAction,
        select: of('stage').userSelect, overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY };
    });
    assert.deepEqual(styles, { stage: 'none', layer: 'none', select: 'none', overscroll: 'none' });

    // The ? button brings the list of controls into view, the way back
    // being an ordinary scroll of the page.
    const list = g.buttons[4];
    await touch.tap((list.left + list.right) / 2, (list.top + list.bottom) / 2);
    await withRetries(50, async () => {
      await sleep(100);
      const shown = await page.evaluate(() => ({
        top: document.querySelector('aside').getBoundingClientRect().top,
        height: window.innerHeight, scrolled: window.scrollY,
      }));
      assert.ok(shown.top >= -1 && shown.top < shown.height / 2,
        `the list of controls is not in view: ${JSON.stringify(shown)}`);
    });
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: 'instant' }));
    await withRetries(20, async () => {
      await sleep(100);
      assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll back');
    });

    // The full screen button: the stage fills the screen, the controls come
    // along, and the page asks for landscape.
    const full = g.buttons[3];
    await touch.tap((full.left + full.right) / 2, (full.top + full.bottom) / 2);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    await sleep(300);
    const state = await page.evaluate(() => {
      const layer = document.getElementById('touch').getBoundingClientRect();
      return { element: document.fullscreenElement.id, locked: window.lockedTo,
        layer: [layer.width, layer.height], view: [window.innerWidth, window.innerHeight] };
    });
    assert.equal(state.element, 'stage');
    assert.deepEqual(state.locked, ['landscape']);
    assert.deepEqual(state.layer, state.view, 'the controls do not cover the full screen');
    await page.close();
  });
});

describe('playing by touch', () => {
  for (const device of phones.filter((d) => d !== 'Galaxy S5 landscape')) {
    // A wave places its enemies at random, now and then onto the tank,
    // which then dies before it can be driven: such a play gets another go
    // on a fresh page.
    it(`starts, drives, fires and takes each button on a ${device}`, () => withRetries(3, async () => {
      const { page, problems } = await openPhone(chromium.browser, device);
      try {
        await playByTouch(page, problems);
      } finally {
        await page.close();
      }
    }));
  }

  it('lets the sound start with the first touch, as with the first key', async () => {
    const { page } = await openPhone(chromium.browser, 'Pixel 5 landscape');
    await page.waitForFunction(() => Module.vorthaneAudio && Module.vorthaneAudio.audio,
      { timeout: 10000 });
    // As a browser holds a page that has had no gesture yet (these tests'
    // Chromium lets every page play at once).
    await page.evaluate(() => Module.vorthaneAudio.audio.suspend());
    assert.equal(await page.evaluate(() => Module.vorthaneAudio.audio.state), 'suspended');
    const touch = await fingers(page);
    const g = await geometry(page);
    await touch.tap(rightThumb(g).x, rightThumb(g).y);
    await page.waitForFunction(() => Module.vorthaneAudio.audio.state === 'running',
      { timeout: 5000 });
    await page.close();
  });
});

describe('installing', () => {
  const pngSize = (bytes) => {
    assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'not a PNG');
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
  };

  it('has a manifest Chromium reads without a fault, with its icons at their sizes', async () => {
    const page = await chromium.browser.newPage();
    await page.goto(site.address);
    await waitForTitle(page);
    const cdp = await page.createCDPSession();
    const read = await cdp.send('Page.getAppManifest');
    assert.deepEqual(read.errors, []);
    const manifest = JSON.parse(read.data);
    const themeColour = await page.$eval('meta[name="theme-color"]', (meta) => meta.content);
    assert.deepEqual({
      name: manifest.name, short: manifest.short_name, start: manifest.start_url,
      display: manifest.display, orientation: manifest.orientation,
      theme: manifest.theme_color, background: /^#[0-9a-f]{6}$/.test(manifest.background_color),
    }, {
      name: 'Vorthane', short: 'Vorthane', start: './', display: 'fullscreen',
      orientation: 'landscape', theme: themeColour, background: true,
    });
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    const icons = [...manifest.icons];
    const apple = await page.$eval('link[rel="apple-touch-icon"]', (link) => link.getAttribute('href'));
    icons.push({ src: apple, sizes: '180x180', purpose: 'apple' });
    const sizes = new Set(manifest.icons.map((icon) => icon.sizes));
    assert.ok(sizes.has('192x192') && sizes.has('512x512'), `icon sizes ${[...sizes]}`);
    assert.ok(manifest.icons.some((icon) => icon.purpose === 'maskable'), 'no maskable icon');
    for (const icon of icons) {
      assert.ok(!icon.src.startsWith('/') && !/^[a-z]+:/.test(icon.src), `${icon.src} is not relative`);
      const bytes = readFileSync(join(env('VORTHANE_SITE'), icon.src));
      assert.deepEqual(pngSize(bytes).join('x'), icon.sizes, icon.src);
      // A home screen crops a maskable icon to its own shape, so its corners
      // must be painted; the plain icon's badge leaves them clear.
      const corner = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, 1, 1).data[3];
      }, icon.src);
      assert.equal(corner, icon.purpose === 'any' ? 0 : 255, `${icon.src}'s corner alpha`);
    }
    await page.close();
  });

  it('starts offline from the manifest\'s start address, from any folder of a site', async () => {
    // The site one folder down a larger one, as a web host would put it.
    const root = join(work.folder, 'host');
    mkdirSync(join(root, 'games'), { recursive: true });
    symlinkSync(env('VORTHANE_SITE'), join(root, 'games', 'vorthane'));
    const host = await serve(root);
    try {
      const { page, problems } = await openPhone(chromium.browser, 'Pixel 5 landscape',
        `${host.address}games/vorthane/`);
      // Offline, a file the worker did not keep fails to load; only its own
      // update check may.
      const missing = [];
      page.on('requestfailed', (request) => {
        if (!request.url().endsWith('/sw.js')) missing.push(request.url());
      });
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
        { timeout: 10000 });
      const start = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const manifest = await (await fetch(link.href)).json();
        return new URL(manifest.start_url, link.href).href;
      });
      assert.equal(start, `${host.address}games/vorthane/`);
      await page.setOfflineMode(true);
      await page.goto(start);
      await waitForTitle(page);
      const loaded = await page.evaluate(() => ({
        fitted: window.vorthaneFit !== undefined,
        controls: document.getElementById('touch') !== null,
        icon: document.querySelector('link[rel="manifest"]') !== null,
      }));
      await page.setOfflineMode(false);
      assert.deepEqual(loaded, { fitted: true, controls: true, icon: true });
      assert.deepEqual(missing, []);
      assert.deepEqual(problems, []);
      await page.close();
    } finally {
      host.stop();
    }
  });
});

describe('the keyboard page', () => {
  it('shows no touch controls and plays by mouse and keys as before', async () => {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1200, height: 800 });
    await page.goto(site.address);
    await waitForTitle(page);
    await sleep(300);
    const expected = join(work.folder, 'title-keyboard.ppm');
    await probe('title', expected);
    const title = await canvasRgb(page);
    assert.equal(mismatches(title, readPpm(expected).rgb), 0, 'the title differs from the desktop\'s');
    // A click on the picture reaches the game, not a layer over it.
    const g = await geometry(page);
    await page.mouse.click(g.picture.left + g.picture.width * 0.8, g.picture.top + g.picture.height * 0.8);
    const clicked = await page.evaluate(() => ({
      focused: document.activeElement.id,
      layer: getComputedStyle(document.getElementById('touch')).pointerEvents,
    }));
    assert.deepEqual(clicked, { focused: 'screen', layer: 'none' });
    await page.keyboard.press('Enter');
    await sleep(600);
    assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2, 'Enter did not start the wave');
    const after = await geometry(page);
    assert.ok(!after.stick.shown && !after.fire.shown && after.buttons.every((b) => !b.shown),
      'touch controls show on a page played with keys');
    await page.close();
  });
});
