// The game in a real browser: Debian's Chromium, headless, on the site
// `make web` wrote, served on 127.0.0.1. The desktop side of every
// comparison is the desktop build's own code (the probe and the replay).

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  canvasRgb, countPresents, env, generatedFiles, launch, mismatches, nativeColours, nativeReplay,
  openPage, presentCount, probe, readPpm, scratch, screenH, screenW, serve, sleep, viewH,
  waitForTitle, withRetries, withStandardPad,
} from './harness.mjs';

let site;
let testSite;
let chromium;
let work;

before(async () => {
  site = await serve(env('VORTHANE_SITE'));
  testSite = await serve(env('VORTHANE_TEST_SITE'));
  chromium = await launch();
  work = scratch();
});

after(async () => {
  await chromium?.close();
  site?.stop();
  testSite?.stop();
  work?.remove();
});

async function focusGame(page) {
  await page.focus('#screen');
}

// Presses a key on the game; the page turns it into SDL's key events.
async function press(page, key, holdMs = 60) {
  await focusGame(page);
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

async function startWave(page) {
  await waitForTitle(page);
  const title = await canvasRgb(page);
  await press(page, 'Enter');
  // The wave's first frame replaces the whole title.
  await withRetries(100, async () => {
    await sleep(100);
    assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2);
  });
  await sleep(500);
}

// A wave shows one picture per step; the machine is shared, so a slow
// stretch gets another chance.
async function expectSixtyFramesASecond(page) {
  await countPresents(page);
  await withRetries(3, async () => {
    const first = await presentCount(page);
    await sleep(3000);
    const rate = ((await presentCount(page)) - first) / 3;
    assert.ok(rate > 55 && rate < 62, `${rate.toFixed(1)} frames a second`);
  });
}

async function desktopPicture(name, ...args) {
  const path = join(work.folder, name);
  await probe(...args, path);
  return readPpm(path).rgb;
}

describe('loading', () => {
  it('shows the title with no page or console errors, and the desktop title exactly', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    await waitForTitle(page);
    await sleep(300);
    const shown = await canvasRgb(page);
    const expected = await desktopPicture('title.ppm', 'title');
    assert.equal(mismatches(shown, expected), 0, 'the title differs from the desktop\'s');
    assert.deepEqual(problems, []);
    await page.close();
  });

  it('packs exactly the game\'s own data files', async () => {
    const { page } = await openPage(chromium.browser, site.address);
    await waitForTitle(page);
    const packed = await page.evaluate(() => {
      const found = [];
      const walk = (folder) => {
        for (const name of Module.FS.readdir(folder)) {
          if (name === '.' || name === '..') continue;
          const path = folder === '/' ? `/${name}` : `${folder}/${name}`;
          if (Module.FS.isDir(Module.FS.stat(path).mode)) walk(path);
          else found.push(path.slice(1));
        }
      };
      walk('/gfx');
      walk('/snd');
      return found.sort();
    });
    assert.deepEqual(packed, generatedFiles());
    await page.close();
  });

  it('plays offline once it has been loaded', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    await waitForTitle(page);
    // Everything the game loaded has passed through the service worker.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.setOfflineMode(true);
    await page.reload();
    await waitForTitle(page);
    await page.setOfflineMode(false);
    assert.deepEqual(problems.filter((p) => !p.startsWith('request:')), []);
    await page.close();
  });
});

describe('drawing', () => {
  it('draws every frame of a seeded wave as the desktop does', async () => {
    const desktop = await nativeReplay();
    const { page, problems } = await openPage(chromium.browser, `${testSite.address}replay.html`);
    await page.waitForFunction(() => window.replayLines.some((l) => l.startsWith('end ')),
      { timeout: 60000 });
    const browser = await page.evaluate(() => window.replayLines);
    assert.ok(desktop.length > 10, 'the desktop replay printed too little');
    assert.deepEqual(browser, desktop);
    // What the canvas shows, not only what the screen's pixels hold.
    const shown = await page.evaluate(() => window.canvasLines);
    assert.deepEqual(shown, desktop.filter((line) => line.startsWith('frame ')));
    assert.deepEqual(problems, []);
    await page.close();
  });

  it('shows every battlefield colour and every level of the screen as the desktop does', async () => {
    const desktop = await nativeColours(join(work.folder, 'colours.ppm'));
    const { page, problems } = await openPage(chromium.browser, `${testSite.address}colours.html`);
    await page.waitForFunction(() => window.colourLines.includes('drawn'), { timeout: 60000 });
    const shown = await canvasRgb(page);
    assert.equal(mismatches(shown, desktop, 0, 256, screenW), 0,
      'a 5-6-5 colour is shown otherwise than on the desktop');
    assert.equal(mismatches(shown, desktop), 0, 'a 32-bit pixel is shown otherwise than on the desktop');
    assert.deepEqual(problems, []);
    await page.close();
  });

  it('keeps sprites keyed and leaves no trails in play', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    await startWave(page);
    await focusGame(page);
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowRight');
    await sleep(2500);
    await page.keyboard.up('ArrowRight');
    await page.keyboard.up('ArrowUp');
    await sleep(300);
    const shown = await canvasRgb(page);
    // The colour key is pure white: a sprite drawn unkeyed shows it as a box.
    let white = 0;
    for (let i = 0; i < screenW * viewH * 3; i += 3) {
      if (shown[i] === 255 && shown[i + 1] === 255 && shown[i + 2] === 255) white++;
    }
    assert.ok(white < 40, `${white} pure white pixels in the view`);
    // The view is the battlefield itself where no sprite stands: the probe
    // finds where it is, and nearly every pixel matches the clean field.
    const capture = join(work.folder, 'play.ppm');
    writeFileSync(capture, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`), shown]));
    const [x, y, mismatched] = (await probe('locate', capture)).trim().split(/\s+/).map(Number);
    assert.ok(x >= 0 && y >= 0, 'the battlefield is not in the view');
    assert.ok(mismatched < screenW * viewH * 0.06, `${mismatched} pixels differ from the clean field`);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('keys', () => {
  it('answers each key of a wave as the desktop game does', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    await startWave(page);
    const capture = join(work.folder, 'keys.ppm');
    const locate = async () => {
      const shown = await canvasRgb(page);
      writeFileSync(capture, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`), shown]));
      return (await probe('locate', capture)).trim().split(/\s+/).map(Number);
    };

    // Up drives the tank up; the view follows it to the battlefield's top.
    const [, startY] = await locate();
    await press(page, 'ArrowUp', 800);
    await sleep(200);
    const [, drivenY] = await locate();
    assert.ok(drivenY < startY, `the view did not follow the tank up (${startY} then ${drivenY})`);

    // Pause holds everything; any key goes on.
    await press(page, 'Pause');
    await sleep(300);
    const held = await canvasRgb(page);
    await sleep(700);
    assert.equal(mismatches(held, await canvasRgb(page), 0, viewH), 0, 'the pause let the game move');
    await press(page, 'KeyX');
    await sleep(700);
    assert.ok(mismatches(held, await canvasRgb(page), 0, viewH) > 0, 'a key did not end the pause');

    // S offers the screen as out.bmp, a BMP picture of the whole screen.
    const downloads = join(work.folder, 'downloads');
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.evaluate(() => {
      window.offered = [];
      Module.onScreenshot = (name, size) => window.offered.push({ name, size });
    });
    await press(page, 'KeyS');
    await page.waitForFunction(() => window.offered.length > 0, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.offered[0].name), 'out.bmp');
    const saved = await withRetries(50, async () => {
      await sleep(100);
      return readFileSync(join(downloads, 'out.bmp'));
    });
    assert.equal(saved.subarray(0, 2).toString('latin1'), 'BM');
    assert.equal(saved.readInt32LE(18), screenW);
    assert.equal(Math.abs(saved.readInt32LE(22)), screenH);

    // Escape ends the battle: the closing screen has the score and rank.
    await press(page, 'Escape');
    await sleep(800);
    const closing = join(work.folder, 'closing.ppm');
    writeFileSync(closing, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`),
      await canvasRgb(page)]));
    const read = (await probe('closing', closing)).trim();
    const m = /^score (\d+) rank (.+) mismatched (\d+)$/.exec(read);
    assert.ok(m, `not a closing screen: ${read}`);
    assert.equal(+m[3], 0, `the closing screen differs in ${m[3]} pixels`);

    // A key then ends the game: the end page says the same.
    await press(page, 'Enter');
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    const ended = await page.evaluate(() => ({
      score: document.getElementById('ended-score').textContent,
      rank: document.getElementById('ended-rank').textContent,
      status: window.vorthaneEnded.status,
      sound: Module.vorthaneAudio ? Module.vorthaneAudio.audio.state : 'none',
    }));
    // The closing screen's own lines.
    assert.match(ended.score, new RegExp(`^Your Score: +${m[1]}$`));
    assert.match(ended.rank, new RegExp(`^Your Rank: +${m[2]}$`));
    assert.equal(ended.status, 0);
    assert.notEqual(ended.sound, 'running', 'the music plays on after the end');
    assert.deepEqual(problems, []);
    await page.close();
  });

  it('never scrolls the page with the game\'s keys', async () => {
    const { page } = await openPage(chromium.browser, site.address, { width: 900, height: 500 });
    await startWave(page);
    await focusGame(page);
    const before = await page.evaluate(() => window.scrollY);
    for (const key of ['ArrowDown', 'Space', 'ArrowUp', 'PageDown', 'Space', 'ArrowDown']) {
      await page.keyboard.down(key);
      await sleep(40);
      await page.keyboard.up(key);
    }
    assert.equal(await page.evaluate(() => window.scrollY), before);
    await page.close();
  });

  it('pauses a wave when the game loses the focus, and a key goes on', async () => {
    const { page } = await openPage(chromium.browser, site.address);
    await startWave(page);
    await page.evaluate(() => document.getElementById('screen').blur());
    await sleep(400);
    const held = await canvasRgb(page);
    await sleep(800);
    assert.equal(mismatches(held, await canvasRgb(page), 0, viewH), 0, 'the wave went on unwatched');
    await press(page, 'KeyX');
    await sleep(700);
    assert.ok(mismatches(held, await canvasRgb(page), 0, viewH) > 0, 'a key did not go on');
    await page.close();
  });
});

describe('pace and sound', () => {
  it('steps and shows 60 frames a second in a wave', async () => {
    const { page } = await openPage(chromium.browser, site.address);
    await startWave(page);
    await expectSixtyFramesASecond(page);
    await page.close();
  });

  it('keeps to 60 steps a second on a 120 Hz display', async () => {
    const page = await chromium.browser.newPage();
    // Animation frames every 8.3 ms, as a 120 Hz display gives them.
    await page.evaluateOnNewDocument(() => {
      const period = 1000 / 120;
      const start = performance.now();
      window.requestAnimationFrame = (callback) => {
        const now = performance.now();
        const next = start + Math.ceil((now - start + 0.01) / period) * period;
        return setTimeout(() => callback(performance.now()), next - now);
      };
    });
    await page.goto(site.address);
    await startWave(page);
    await expectSixtyFramesASecond(page);
    await page.close();
  });

  it('shows every step\'s picture on a machine too slow for 60 steps a second', async () => {
    const page = await chromium.browser.newPage();
    // Every callback of one animation frame is handed that frame's time.
    await page.evaluateOnNewDocument(() => {
      window.vorthaneFrameTime = 0;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => request((time) => {
        window.vorthaneFrameTime = time;
        callback(time);
      });
    });
    await page.goto(site.address);
    await startWave(page);
    await page.evaluate(() => {
      window.vorthaneStepFrames = [];
      const shown = Module.onPresent;
      Module.onPresent = function () {
        window.vorthaneStepFrames.push(window.vorthaneFrameTime);
        shown();
      };
    });
    // A slow phone's processor: a step and its picture take longer than a
    // display refresh.
    const cdp = await page.target().createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
    await focusGame(page);
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('Space');
    await sleep(3000);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.keyboard.up('Space');
    await page.keyboard.up('ArrowUp');
    const frames = await page.evaluate(() => window.vorthaneStepFrames);
    assert.ok(frames.length > 10, `only ${frames.length} steps in 3 s`);
    // Two pictures in one animation frame: the first was never shown.
    const unseen = frames.filter((time, i) => i > 0 && time === frames[i - 1]).length;
    assert.equal(unseen, 0, `${unseen} of ${frames.length} steps replaced unseen`);
    await page.close();
  });

  it('plays the music at the title and the shots in a wave', async () => {
    const { page } = await openPage(chromium.browser, site.address);
    await waitForTitle(page);
    // A click lets the page play sound (browsers wait for one), and is no key.
    await page.click('#screen');
    // Listens to the music and to the effects where each is mixed in.
    await page.evaluate(() => {
      const media = Module.vorthaneAudio;
      const listen = (node) => {
        const analyser = media.audio.createAnalyser();
        analyser.fftSize = 2048;
        node.connect(analyser);
        const samples = new Float32Array(analyser.fftSize);
        return () => {
          analyser.getFloatTimeDomainData(samples);
          let sum = 0;
          for (const s of samples) sum += s * s;
          return 10 * Math.log10(sum / samples.length + 1e-12);
        };
      };
      window.vorthaneLevels = { music: listen(media.musicGain), effects: listen(media.effectsGain) };
    });
    const loudest = async (which, ms) => {
      let top = -120;
      for (let t = 0; t < ms; t += 50) {
        top = Math.max(top, await page.evaluate((w) => window.vorthaneLevels[w](), which));
        await sleep(50);
      }
      return top;
    };
    // The music is decoded, then fades in over two seconds.
    const music = await withRetries(10, async () => {
      const level = await loudest('music', 1000);
      assert.ok(level > -45, `the music is silent (${level.toFixed(1)} dB)`);
      return level;
    });
    assert.ok(music < -6, `the music is too loud (${music.toFixed(1)} dB)`);
    await press(page, 'Enter');
    await sleep(1000);
    await focusGame(page);
    await page.keyboard.down('Space');
    const shots = await loudest('effects', 1000);
    await page.keyboard.up('Space');
    assert.ok(shots > -40, `the shots are not heard (${shots.toFixed(1)} dB)`);
    await page.close();
  });
});

describe('comforts', () => {
  const fullscreenState = (page) => page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return {
      element: document.fullscreenElement ? document.fullscreenElement.id : null,
      width: rect.width,
      height: rect.height,
      viewWidth: window.innerWidth,
      viewHeight: window.innerHeight,
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
    };
  });

  async function waitFullscreen(page, on) {
    await page.waitForFunction((wanted) => (document.fullscreenElement !== null) === wanted,
      { timeout: 5000 }, on);
  }

  it('fills the screen with the 4:3 picture, sharp, from F11, Alt+Enter and the button; none is a key of the title', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    await waitForTitle(page);
    await sleep(300);
    const title = await desktopPicture('title-full.ppm', 'title');
    for (const toggle of [
      async () => press(page, 'F11'),
      async () => {
        await focusGame(page);
        await page.keyboard.down('Alt');
        await page.keyboard.press('Enter');
        await page.keyboard.up('Alt');
      },
      async () => page.click('#fullscreen'),
    ]) {
      await toggle();
      await waitFullscreen(page, true);
      await sleep(300);
      const state = await fullscreenState(page);
      assert.equal(state.element, 'stage');
      assert.equal(state.rendering, 'pixelated');
      // The whole height (or width) of the screen, in the picture's shape.
      assert.ok(Math.abs(state.height - Math.min(state.viewHeight, state.viewWidth * 3 / 4)) < 1,
        `picture ${state.width}x${state.height} on ${state.viewWidth}x${state.viewHeight}`);
      assert.ok(Math.abs(state.width / state.height - 4 / 3) < 0.01);
      await press(page, 'F11');
      await waitFullscreen(page, false);
      await sleep(300);
      assert.equal(mismatches(title, await canvasRgb(page)), 0, 'the title left its screen');
    }
    assert.deepEqual(problems, []);
    await page.close();
  });

  it('mutes and unmutes the music with M, and steps it with minus, on the title', async () => {
    const { page } = await openPage(chromium.browser, site.address);
    await waitForTitle(page);
    await page.click('#screen');
    await page.evaluate(() => {
      const media = Module.vorthaneAudio;
      const analyser = media.audio.createAnalyser();
      analyser.fftSize = 2048;
      media.master.connect(analyser);
      const samples = new Float32Array(analyser.fftSize);
      window.vorthaneLevel = () => {
        analyser.getFloatTimeDomainData(samples);
        let sum = 0;
        for (const s of samples) sum += s * s;
        return 10 * Math.log10(sum / samples.length + 1e-12);
      };
    });
    const loudest = async (ms) => {
      let top = -120;
      for (let t = 0; t < ms; t += 50) {
        top = Math.max(top, await page.evaluate(() => window.vorthaneLevel()));
        await sleep(50);
      }
      return top;
    };
    await sleep(2500);
    const playing = await loudest(1000);
    assert.ok(playing > -45, `the music is silent (${playing.toFixed(1)} dB)`);
    await press(page, 'KeyM');
    await sleep(300);
    const muted = await loudest(800);
    assert.ok(muted < -90, `the music plays on after M (${muted.toFixed(1)} dB)`);
    await press(page, 'KeyM');
    await sleep(300);
    const back = await loudest(800);
    assert.ok(back > -45, `the music did not come back (${back.toFixed(1)} dB)`);
    // One step down of eight: the design's 65 of 128 becomes 56.
    await press(page, 'Minus');
    await sleep(200);
    const gain = await page.evaluate(() => Module.vorthaneAudio.musicGain.gain.value);
    assert.ok(Math.abs(gain - 56 / 128) < 1e-3, `music gain ${gain}`);
    const title = await desktopPicture('title-volume.ppm', 'title');
    assert.equal(mismatches(title, await canvasRgb(page)), 0, 'a volume key left the title');
    await page.close();
  });

  it('plays with a gamepad as the desktop does', async () => {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1200, height: 800 });
    await withStandardPad(page);
    await page.goto(site.address);
    await waitForTitle(page);
    await focusGame(page);
    const tap = async (button) => {
      await page.evaluate((i) => window.setPadButton(i, true), button);
      await sleep(120);
      await page.evaluate((i) => window.setPadButton(i, false), button);
      await sleep(120);
    };
    const title = await canvasRgb(page);
    // Standard layout: 0 A, 1 B, 8 Back, 9 Start.
    await tap(0);
    await withRetries(50, async () => {
      await sleep(100);
      assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2, 'A did not start');
    });
    await sleep(400);

    const capture = join(work.folder, 'pad.ppm');
    const locate = async () => {
      writeFileSync(capture, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`),
        await canvasRgb(page)]));
      return (await probe('locate', capture)).trim().split(/\s+/).map(Number);
    };
    const [, startY] = await locate();
    await page.evaluate(() => { window.testPad.axes[1] = -1; });
    await sleep(800);
    await page.evaluate(() => { window.testPad.axes[1] = 0.1; });
    await sleep(200);
    const [, drivenY] = await locate();
    assert.ok(drivenY < startY, `the stick did not drive the tank up (${startY} then ${drivenY})`);

    await tap(9);
    await sleep(300);
    const held = await canvasRgb(page);
    await sleep(700);
    assert.equal(mismatches(held, await canvasRgb(page), 0, viewH), 0, 'Start did not pause');
    await tap(0);
    await sleep(700);
    assert.ok(mismatches(held, await canvasRgb(page), 0, viewH) > 0, 'A did not end the pause');

    await tap(8);
    await sleep(800);
    const closing = join(work.folder, 'pad-closing.ppm');
    writeFileSync(closing, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`),
      await canvasRgb(page)]));
    const read = (await probe('closing', closing)).trim();
    const m = /^score (\d+) rank (.+) mismatched (\d+)$/.exec(read);
    assert.ok(m && +m[3] === 0, `Back did not lead to the closing screen: ${read}`);
    await tap(8);
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.vorthaneEnded.status), 0,
      'Back on the closing screen is any key there, not Escape');
    await page.close();
  });

  it('leaves the pads alone until one appears, and reads one plugged in after the page loaded', async () => {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1200, height: 800 });
    // No pad at first; plugPad() lists one and announces it as a browser
    // does when a pad appears.
    await page.evaluateOnNewDocument(() => {
      const pad = {
        id: 'late pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
        axes: [0, 0, 0, 0],
      };
      let plugged = false;
      window.padLooks = 0;
      navigator.getGamepads = () => {
        window.padLooks++;
        return [plugged ? pad : null, null, null, null];
      };
      window.plugPad = () => {
        plugged = true;
        const event = new Event('gamepadconnected');
        Object.defineProperty(event, 'gamepad', { value: pad });
        window.dispatchEvent(event);
      };
      window.setPadButton = (i, on) => {
        pad.buttons[i].pressed = on;
        pad.buttons[i].value = on ? 1 : 0;
      };
    });
    await page.goto(site.address);
    await waitForTitle(page);
    await focusGame(page);
    await sleep(300);
    // Thirty animation frames on the title, when the pads were read at each.
    const looks = await page.evaluate(() => new Promise((done) => {
      const before = window.padLooks;
      let frames = 0;
      const frame = () => {
        if (++frames < 30) requestAnimationFrame(frame);
        else done(window.padLooks - before);
      };
      requestAnimationFrame(frame);
    }));
    assert.equal(looks, 0, `the pads were looked at ${looks} times with none ever seen`);

    const title = await canvasRgb(page);
    await page.evaluate(() => window.plugPad());
    await sleep(200);
    await page.evaluate(() => window.setPadButton(0, true));
    await sleep(120);
    await page.evaluate(() => window.setPadButton(0, false));
    await withRetries(50, async () => {
      await sleep(100);
      assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2,
        'A on a pad plugged in at the title did not start the wave');
    });
    await page.close();
  });
});
