// The page when things go wrong around the game: files damaged, missing or
// from another build, a server that stops answering, a new build deployed
// under a player, the focus lost with keys held, and keyboard layouts whose
// letters are not Latin.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cpSync, readFileSync, readdirSync, rmSync, truncateSync, utimesSync, writeFileSync }
  from 'node:fs';
import { createServer } from 'node:net';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';

import {
  canvasRgb, env, launch, mismatches, probe, scratch, screenH, screenW, serve, sleep, viewH,
  waitForTitle, withRetries, withStandardPad,
} from './harness.mjs';

const run = promisify(execFile);
const repository = resolve(new URL('.', import.meta.url).pathname, '..', '..');

let chromium;
let work;

before(async () => {
  chromium = await launch();
  work = scratch();
});

after(async () => {
  await chromium?.close();
  work?.remove();
});

let copies = 0;
function copySite() {
  const folder = join(work.folder, `site-${copies++}`);
  cpSync(env('VORTHANE_SITE'), folder, { recursive: true });
  return folder;
}

// A page in a browser context of its own: no worker, no cache, no focus
// shared with another test's page.
async function freshPage(url) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1200, height: 800 });
  await page.goto(url);
  return { context, page };
}

describe('damaged files', () => {
  const half = (path) => truncateSync(path, Math.floor(readFileSync(path).length / 2));
  const remove = (path) => rmSync(path);
  const flipByte = (path) => {
    const bytes = readFileSync(path);
    bytes[bytes.length >> 1] ^= 0x40;
    writeFileSync(path, bytes);
  };
  const cases = [
    { file: 'vorthane.data', damage: half, says: /vorthane\.data has \d+ of \d+ bytes/ },
    { file: 'vorthane.data', damage: remove, says: /vorthane\.data is missing/ },
    { file: 'vorthane.wasm', damage: remove, says: /vorthane\.wasm is missing/ },
    { file: 'vorthane.wasm', damage: half, says: /vorthane\.wasm has \d+ of \d+ bytes/ },
    { file: 'vorthane.js', damage: half, says: /vorthane\.js has \d+ of \d+ bytes/ },
    { file: 'vorthane.data', damage: flipByte, says: /vorthane\.data is not this build/ },
    { file: 'loader.js', damage: remove, says: /loader\.js is missing/ },
  ];
  for (const { file, damage, says } of cases) {
    it(`says so in words when ${file} is ${damage.name === 'half' ? 'cut short' :
      damage.name === 'remove' ? 'missing' : 'changed'}`, async () => {
      const folder = copySite();
      damage(join(folder, file));
      const site = await serve(folder);
      const { context, page } = await freshPage(site.address);
      try {
        await page.waitForFunction(() => window.vorthaneLoadError !== undefined,
          { timeout: 15000 });
        const shown = await page.evaluate(() => {
          const error = document.getElementById('load-error');
          return { text: error.textContent, visible: !error.hidden && error.offsetHeight > 0,
            started: window.vorthaneTimings !== undefined };
        });
        assert.match(shown.text, /damaged or incomplete/);
        assert.match(shown.text, says);
        assert.match(shown.text, /Reload/);
        assert.ok(shown.visible, 'the message is not on the screen');
        assert.equal(shown.started, false, 'the game started on a damaged file');
      } finally {
        await context.close();
        site.stop();
      }
    });
  }
});

// Serves `folder` on `port` after serve.py has had it: a server that
// accepts every connection and never answers.
function silentServer(port) {
  const sockets = [];
  const server = createServer((socket) => sockets.push(socket));
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done({
    stop: () => {
      sockets.forEach((s) => s.destroy());
      server.close();
    },
  })));
}

async function waitForWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
    { timeout: 30000 });
}

describe('the kept copy', () => {
  it('keeps every file of the build, and starts from it when the server never answers',
    async () => {
      const folder = copySite();
      const site = await serve(folder);
      const port = +new URL(site.address).port;
      const { context, page } = await freshPage(site.address);
      let silent = null;
      try {
        await waitForTitle(page);
        await waitForWorker(page);
        const kept = await page.evaluate(async () => {
          const names = [];
          for (const store of await caches.keys()) {
            const cache = await caches.open(store);
            for (const request of await cache.keys()) names.push(new URL(request.url).pathname);
          }
          return names.map((n) => n.slice(1)).sort();
        });
        const built = JSON.parse(readFileSync(join(folder, 'build.json'), 'utf8'));
        const expected = [...Object.keys(built.files), 'build.json'].sort();
        assert.deepEqual(kept, expected);
        // Every file the site has is one the worker keeps (the icon among them).
        assert.deepEqual(readdirSync(folder).filter((n) => n !== 'sw.js').sort(), expected);

        site.stop();
        await sleep(200);
        silent = await silentServer(port);
        await page.reload({ waitUntil: 'domcontentloaded', timeout: 20000 });
        await waitForTitle(page, 25000);
      } finally {
        await context.close();
        silent?.stop();
        site.stop();
      }
    });
});

// Marks the copy in `folder` as build `n` in its page, its script and its
// game, seals it as the build does, and dates its files a week back, as
// a server that sends no Cache-Control lets a browser keep them for hours
// (all but the worker, which is fetched afresh by every update check).
async function deploy(folder, n) {
  const site = env('VORTHANE_SITE');
  writeFileSync(join(folder, 'index.html'), readFileSync(join(site, 'index.html'), 'utf8')
    .replace('<head>', `<head>\n<meta name="test-build" content="${n}">`));
  writeFileSync(join(folder, 'page.js'),
    `${readFileSync(join(site, 'page.js'), 'utf8')}\nwindow.testPageBuild = ${n};\n`);
  writeFileSync(join(folder, 'vorthane.js'),
    `${readFileSync(join(site, 'vorthane.js'), 'utf8')}\nModule['testGameBuild'] = ${n};\n`);
  await run('cmake', [`-DSITE_DIR=${folder}`, `-DWORKER=${join(repository, 'web/site/sw.js')}`,
    '-P', join(repository, 'web/SiteManifest.cmake')]);
  const weekAgo = new Date(Date.now() - 7 * 24 * 3600 * 1000);
  for (const name of readdirSync(folder)) {
    if (name !== 'sw.js') utimesSync(join(folder, name), weekAgo, weekAgo);
  }
}

const builds = (page) => page.evaluate(() => ({
  page: document.querySelector('meta[name="test-build"]')?.content,
  script: String(window.testPageBuild),
  game: String(Module.testGameBuild),
}));

describe('a new build', () => {
  it('reaches the player whole by the second visit, and never reloads a battle', async () => {
    const folder = copySite();
    await deploy(folder, 1);
    const site = await serve(folder);
    const context = await chromium.browser.createBrowserContext();
    const open = async () => {
      const page = await context.newPage();
      await page.goto(site.address);
      await waitForTitle(page, 30000);
      return page;
    };
    try {
      const playing = await open();
      await waitForWorker(playing);
      assert.deepEqual(await builds(playing), { page: '1', script: '1', game: '1' });
      await playing.focus('#screen');
      await playing.keyboard.press('Enter');
      await playing.evaluate(() => { window.sameDocument = true; });

      await deploy(folder, 2);
      const first = await open();
      const seen = await builds(first);
      assert.ok(seen.page === seen.script && seen.script === seen.game,
        `the first visit mixed builds: ${JSON.stringify(seen)}`);
      // The new build is fetched, checked and kept meanwhile.
      const { id } = JSON.parse(readFileSync(join(folder, 'build.json'), 'utf8'));
      await withRetries(120, async () => {
        await sleep(250);
        assert.equal(await first.evaluate(async () => (await (await fetch('build.json')).json()).id),
          id, 'the worker did not take the new build');
      });
      await first.close();

      const second = await open();
      assert.deepEqual(await builds(second), { page: '2', script: '2', game: '2' });
      await second.close();

      assert.equal(await playing.evaluate(() => window.sameDocument), true,
        'the battle in progress was reloaded');
      assert.deepEqual(await builds(playing), { page: '1', script: '1', game: '1' });
    } finally {
      await context.close();
      site.stop();
    }
  });
});

describe('a new build without a worker', () => {
  it('is never mixed with the old one the browser kept', async () => {
    const folder = copySite();
    await deploy(folder, 1);
    const site = await serve(folder);
    const context = await chromium.browser.createBrowserContext();
    const open = async () => {
      const page = await context.newPage();
      // A browser without service workers (or a page not served securely).
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, 'serviceWorker', { get: () => undefined });
      });
      await page.goto(site.address);
      await waitForTitle(page, 30000);
      return page;
    };
    try {
      const first = await open();
      assert.deepEqual(await builds(first), { page: '1', script: '1', game: '1' });
      await first.close();
      await deploy(folder, 2);
      const second = await open();
      assert.deepEqual(await builds(second), { page: '2', script: '2', game: '2' });
      await second.close();
    } finally {
      await context.close();
      site.stop();
    }
  });
});

describe('focus and layouts', () => {
  let site;
  before(async () => { site = await serve(env('VORTHANE_SITE')); });
  after(() => site?.stop());

  async function startWave(page) {
    await waitForTitle(page);
    const title = await canvasRgb(page);
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await withRetries(100, async () => {
      await sleep(100);
      assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2);
    });
    await sleep(500);
  }

  const locate = async (page) => {
    const capture = join(work.folder, 'focus.ppm');
    writeFileSync(capture, Buffer.concat([Buffer.from(`P6\n${screenW} ${screenH}\n255\n`),
      await canvasRgb(page)]));
    return (await probe('locate', capture)).trim().split(/\s+/).map(Number);
  };

  const hint = (page) => page.evaluate(() => {
    const shown = document.getElementById('paused-hint');
    return shown.hidden ? null : shown.textContent;
  });

  const turnAway = {
    'a click outside': {
      leave: (page) => page.evaluate(() => document.getElementById('screen').blur()),
      back: (page) => page.click('#screen'),
    },
    'a hidden tab': {
      leave: (page) => page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        // A hidden tab gets no keys.
        window.addEventListener('keyup', (event) => {
          if (document.hidden) event.stopImmediatePropagation();
        }, true);
        document.dispatchEvent(new Event('visibilitychange'));
      }),
      back: (page) => page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
        document.dispatchEvent(new Event('visibilitychange'));
      }),
    },
  };

  for (const [how, { leave, back }] of Object.entries(turnAway)) {
    it(`after ${how}, lets go of the keys held and says how to play on until a key does`,
      async () => {
        const { context, page } = await freshPage(site.address);
        try {
          await startWave(page);
          await page.focus('#screen');
          // Reversing: the tank starts near the top, where the view cannot
          // follow it further up.
          await page.keyboard.down('ArrowDown');
          await sleep(200);
          await leave(page);
          // Let go while the game is away: the release goes elsewhere.
          await page.keyboard.up('ArrowDown');
          await sleep(300);
          assert.match(await hint(page) ?? 'no hint', /click the game/i);
          const held = await canvasRgb(page);
          await back(page);
          await sleep(500);
          assert.match(await hint(page) ?? 'no hint', /press a key/i);
          assert.equal(mismatches(held, await canvasRgb(page), 0, viewH), 0,
            'the wave went on before a key');
          await page.keyboard.press('KeyX');
          await sleep(300);
          assert.equal(await hint(page), null, 'the hint stayed after the game went on');
          const [, fromY] = await locate(page);
          await sleep(1000);
          const [, toY] = await locate(page);
          assert.ok(fromY >= 0, 'the battlefield is not in the view');
          assert.equal(toY, fromY, 'the tank drove on by itself');
        } finally {
          await context.close();
        }
      });
  }

  it('lets the game know a pad\'s held stick and button are up when the focus goes', async () => {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await withStandardPad(page);
    try {
      await page.goto(site.address);
      await startWave(page);
      await page.focus('#screen');
      // Standard layout: button 0 is A; axis 1 the left stick's up and down.
      await page.evaluate(() => {
        window.testPad.axes[1] = 1;
        window.testPad.buttons[0].pressed = true;
        window.testPad.buttons[0].value = 1;
      });
      await sleep(300);
      const told = await page.evaluate(async () => {
        const sent = [];
        const send = Module._vorthanePadEvent;
        Module._vorthanePadEvent = (kind, pad, control, value) => {
          sent.push([kind, pad, control, value]);
          send(kind, pad, control, value);
        };
        document.getElementById('screen').blur();
        await new Promise((done) => setTimeout(done, 200));
        return sent;
      });
      // The game's events: kind 0 an axis, 1 a button.
      assert.deepEqual(told.filter(([, , , value]) => value === 0).sort(),
        [[0, 0, 1, 0], [1, 0, 0, 0]]);
    } finally {
      await context.close();
    }
  });

  it('answers S by the letter where it is Latin and by its place where it is not', async () => {
    const { context, page } = await freshPage(site.address);
    try {
      await startWave(page);
      await page.evaluate(() => {
        window.offered = 0;
        Module.onScreenshot = () => { window.offered++; };
      });
      const cases = [
        { layout: 'Russian', key: 'ы', code: 'KeyS', offers: true },
        { layout: 'Greek', key: 'σ', code: 'KeyS', offers: true },
        { layout: 'Greek, shifted', key: 'Σ', code: 'KeyS', offers: true },
        { layout: 'Dvorak', key: 's', code: 'Semicolon', offers: true },
        { layout: 'Dvorak', key: 'o', code: 'KeyS', offers: false },
        { layout: 'AZERTY', key: 's', code: 'KeyS', offers: true },
      ];
      for (const { layout, key, code, offers } of cases) {
        const before = await page.evaluate(() => window.offered);
        await page.evaluate((k, c) => {
          const canvas = document.getElementById('screen');
          for (const type of ['keydown', 'keyup']) {
            canvas.dispatchEvent(new KeyboardEvent(type, { key: k, code: c, bubbles: true }));
          }
        }, key, code);
        await sleep(400);
        const after = await page.evaluate(() => window.offered);
        assert.equal(after > before, offers, `${layout}: ${key} at ${code}`);
      }
    } finally {
      await context.close();
    }
  });
});
