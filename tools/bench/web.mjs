// The browser build's figures, in headless Chromium with software rendering
// on this machine: what a frame of a wave costs (step plus the picture
// handed to the canvas), the processor time of Chromium's processes during
// a wave, steps per second, the time from opening the page to the title
// (first visit and a later one), and the download, gzipped.
//
//   node tools/bench/web.mjs SITE_DIR
//
// A benchmark, not a test: it prints figures and checks nothing. The
// browser tests' harness (and its puppeteer-core) does the driving.

import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, openPage, serve, sleep, waitForTitle } from '../../tests/web/harness.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node tools/bench/web.mjs SITE_DIR');
  process.exit(2);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

function download() {
  let raw = 0;
  let gzipped = 0;
  const rows = [];
  for (const name of readdirSync(site)) {
    const path = join(site, name);
    if (!statSync(path).isFile()) continue;
    const bytes = readFileSync(path);
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    rows.push(`  ${name.padEnd(16)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KiB, gzipped ${(packed / 1024).toFixed(0).padStart(6)} KiB`);
  }
  console.log(`download: ${(raw / 1048576).toFixed(2)} MiB, gzipped ${(gzipped / 1048576).toFixed(2)} MiB`);
  console.log(rows.join('\n'));
}

// Processor ticks of a process and its descendants, by their kind.
function chromiumTicks(rootPid) {
  const byKind = {};
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/)
        .filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  const visit = (pid) => {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const kind = /--type=([a-z-]+)/.exec(command)?.[1] ?? 'browser';
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      const ticks = Number(fields[11]) + Number(fields[12]);
      const name = kind === 'utility' && /NetworkService/.test(command) ? 'network' : kind;
      byKind[name] = (byKind[name] ?? 0) + ticks;
    } catch {
      return;
    }
    children(pid).forEach(visit);
  };
  visit(rootPid);
  return byKind;
}

async function loadTimes(address, runs) {
  const first = [];
  const later = [];
  for (let i = 0; i < runs; i++) {
    const chromium = await launch();
    for (const into of [first, later]) {
      const { page } = await openPage(chromium.browser, address);
      await waitForTitle(page);
      into.push(await page.evaluate(() => window.vorthaneTimings.title));
      await page.close();
    }
    await chromium.close();
  }
  console.log(`page load to title: first visit median ${median(first).toFixed(0)} ms ` +
    `(${first.map((t) => t.toFixed(0)).join(', ')}); later visits median ${median(later).toFixed(0)} ms ` +
    `(${later.map((t) => t.toFixed(0)).join(', ')})`);
}

// Counts, in the page, the pictures the game hands to the canvas (one per
// step) and the animation frames that found a new one since the frame
// before: those are the pictures the browser actually showed. A step whose
// picture is replaced before the browser's next frame was never seen.
function countPictures() {
  const counts = { steps: 0, shown: 0, seen: 0 };
  window.benchPictures = counts;
  const present = Module.onPresent;
  Module.onPresent = function () {
    counts.steps++;
    if (present) present();
  };
  const frame = () => {
    if (counts.steps !== counts.seen) counts.shown++;
    counts.seen = counts.steps;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// Ten seconds of wave 1 with the player driving in arcs and firing, the
// renderer's main thread slowed `throttle` times as a slow phone's would be.
async function wave(address, throttle) {
  const chromium = await launch();
  const { page } = await openPage(chromium.browser, address);
  await waitForTitle(page);
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  await sleep(1500);
  await page.keyboard.down('Space');
  await page.keyboard.down('ArrowUp');
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await sleep(500);
  await page.evaluate(countPictures);
  await page.evaluate(() => { Module.frameWork = []; });
  const before = chromiumTicks(chromium.browser.process().pid);
  const start = Date.now();
  // Turn now and then, so the tank drives in arcs and the view scrolls.
  for (let t = 0; t < seconds * 1000; t += 1000) {
    await page.keyboard.down('ArrowRight');
    await sleep(350);
    await page.keyboard.up('ArrowRight');
    await sleep(650);
  }
  const elapsed = (Date.now() - start) / 1000;
  const after = chromiumTicks(chromium.browser.process().pid);
  const { work, pictures } = await page.evaluate(() =>
    ({ work: Module.frameWork, pictures: window.benchPictures }));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.keyboard.up('Space');
  await page.keyboard.up('ArrowUp');
  await chromium.close();
  return { elapsed, work, pictures, shares: shares(before, after, elapsed) };
}

// The floor of showing a game in this browser: a page that does nothing but
// put one 800x600 picture on a canvas at every animation frame (two pictures
// in turn, made once, so each frame's is new).
async function referencePage() {
  const chromium = await launch();
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1200, height: 800 });
  await page.setContent('<canvas id="screen" width="800" height="600"></canvas>');
  await page.evaluate(() => {
    const context = document.getElementById('screen').getContext('2d', { alpha: false });
    const pictures = [0, 1].map((n) => {
      const picture = new ImageData(800, 600);
      for (let i = 0; i < picture.data.length; i += 4) {
        picture.data[i] = (i >> 2) % 251 + n;
        picture.data[i + 1] = (i >> 4) % 241;
        picture.data[i + 2] = (i >> 8) % 239;
        picture.data[i + 3] = 255;
      }
      return picture;
    });
    let n = 0;
    const frame = () => {
      context.putImageData(pictures[n++ & 1], 0, 0);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  await sleep(1500);
  const before = chromiumTicks(chromium.browser.process().pid);
  const start = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - start) / 1000;
  const after = chromiumTicks(chromium.browser.process().pid);
  await chromium.close();
  return { elapsed, shares: shares(before, after, elapsed) };
}

const seconds = 10;
const hz = 100;

function shares(before, after, elapsed) {
  const byKind = {};
  for (const kind of Object.keys(after)) {
    byKind[kind] = ((after[kind] - (before[kind] ?? 0)) / hz / elapsed) * 100;
  }
  return byKind;
}

const sharesText = (byKind) => Object.keys(byKind).sort().filter((kind) => byKind[kind] >= 0.05)
  .map((kind) => `${kind} ${byKind[kind].toFixed(1)}%`).join(', ');

function waveText(throttle, { elapsed, work, pictures }) {
  const steps = pictures.steps / elapsed;
  const shown = pictures.shown / elapsed;
  return `${String(throttle).padStart(2)}x: ${steps.toFixed(1)} steps and ${shown.toFixed(1)} pictures ` +
    `shown a second (${((pictures.shown / Math.max(1, pictures.steps)) * 100).toFixed(0)}% of steps); ` +
    `step + picture median ${median(work).toFixed(2)} ms, p99 ${percentile(work, 0.99).toFixed(2)} ms`;
}

function loadAverage() {
  return readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
}

// The game and the reference page in turn, so both see the same machine;
// then the slowed-down waves.
async function waves(address, rounds) {
  const ratios = [];
  for (let round = 1; round <= rounds; round++) {
    const reference = await referencePage();
    const game = await wave(address, 1);
    const ratio = game.shares.renderer / reference.shares.renderer;
    ratios.push(ratio);
    console.log(`round ${round} (load average ${loadAverage()})`);
    console.log(`  reference page: ${sharesText(reference.shares)}`);
    console.log(`  game ${waveText(1, game)}`);
    console.log(`      processor: ${sharesText(game.shares)}; renderer ${ratio.toFixed(2)}x the reference's`);
  }
  console.log(`renderer over the reference page's, median of ${rounds}: ${median(ratios).toFixed(2)}x`);
  for (const throttle of [15, 20]) {
    for (let run = 1; run <= rounds; run++) {
      const slowed = await wave(address, throttle);
      console.log(`${waveText(throttle, slowed)} (load average ${loadAverage()})`);
    }
  }
}

const server = await serve(site);
try {
  download();
  await loadTimes(server.address, 5);
  await waves(server.address, Number(process.env.BENCH_ROUNDS ?? 3));
} finally {
  server.stop();
}
