// The browser build's figures, in headless Chromium with software rendering
// on this machine: the download, gzipped; the time from opening the page to
// the title (first visit and a later one); and waves of wave 1: steps and
// pictures shown a second, each frame's own work (the step plus the picture
// handed to the canvas) and the processor time of Chromium's processes, at
// full speed beside a page that only puts one picture on a canvas each
// animation frame, and with the renderer slowed down 15 and 20 times, as a
// slow phone's processor would be (Chromium's CPU throttling).
//
//   node tools/bench/web.mjs SITE_DIR   (BENCH_ROUNDS=N: rounds of each, 3)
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

// Before the page loads: every callback of one animation frame is handed
// that frame's time, so each picture the game hands the canvas can be
// placed in the frame it came in.
function markFrames() {
  window.benchFrameTime = 0;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    window.benchFrameTime = time;
    callback(time);
  });
}

// Counts the pictures the game hands the canvas (one per step) and those
// the browser showed: a picture followed by another in the same animation
// frame was replaced before any frame showed it.
function countPictures() {
  const counts = { steps: 0, shown: 0, lastFrame: -1, start: performance.now(), bySecond: [] };
  window.benchPictures = counts;
  const present = Module.onPresent;
  Module.onPresent = function () {
    counts.steps++;
    if (window.benchFrameTime !== counts.lastFrame) {
      counts.shown++;
      const second = Math.floor((performance.now() - counts.start) / 1000);
      counts.bySecond[second] = (counts.bySecond[second] ?? 0) + 1;
    }
    counts.lastFrame = window.benchFrameTime;
    if (present) present();
  };
}

// Wave 1 with the player driving and firing, the renderer's main thread
// slowed `throttle` times as a slow phone's would be; drive() turns in arcs.
async function startWave(address, throttle) {
  const chromium = await launch();
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1200, height: 800 });
  await page.evaluateOnNewDocument(markFrames);
  await page.goto(address);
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
  return { chromium, page, cdp };
}

// Turns now and then for `seconds`, so the tank drives in arcs and the view
// scrolls.
async function drive(page) {
  for (let t = 0; t < seconds * 1000; t += 1000) {
    await page.keyboard.down('ArrowRight');
    await sleep(350);
    await page.keyboard.up('ArrowRight');
    await sleep(650);
  }
}

async function finishWave({ chromium, page, cdp }) {
  const { work, pictures } = await page.evaluate(() =>
    ({ work: Module.frameWork, pictures: window.benchPictures }));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await chromium.close();
  return { work, pictures };
}

// The floor of showing a game in this browser: a page that does nothing but
// put one 800x600 picture on a canvas at every animation frame (two pictures
// in turn, made once, so each frame's is new).
async function startReference() {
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
    window.referencePictures = 0;
    const frame = () => {
      context.putImageData(pictures[n++ & 1], 0, 0);
      window.referencePictures++;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  return { chromium, page };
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

// A steady rate is what a player sees: the fewest pictures shown in one of
// the run's whole seconds (the last, cut short by the end, left out).
function slowestSecond(pictures, elapsed) {
  const whole = Math.floor(elapsed);
  let fewest = Infinity;
  for (let second = 0; second < whole; second++) {
    fewest = Math.min(fewest, pictures.bySecond[second] ?? 0);
  }
  return whole > 0 ? fewest : '-';
}

function waveText(throttle, elapsed, { work, pictures }) {
  const steps = pictures.steps / elapsed;
  const shown = pictures.shown / elapsed;
  return `${String(throttle).padStart(2)}x: ${steps.toFixed(1)} steps and ${shown.toFixed(1)} pictures ` +
    `shown a second (${((pictures.shown / Math.max(1, pictures.steps)) * 100).toFixed(0)}% of steps; ` +
    `the slowest whole second ${slowestSecond(pictures, elapsed)}); ` +
    `step + picture median ${median(work).toFixed(2)} ms, p99 ${percentile(work, 0.99).toFixed(2)} ms`;
}

function loadAverage() {
  return readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
}

// At 1x the game and the reference page run at the same time, each in its
// own Chromium, measured over the same seconds, so both see the same
// machine; then the slowed-down waves, one at a time.
async function waves(address, rounds) {
  const ratios = [];
  for (let round = 1; round <= rounds; round++) {
    const reference = await startReference();
    const game = await startWave(address, 1);
    const pids = [reference.chromium.browser.process().pid, game.chromium.browser.process().pid];
    const before = pids.map(chromiumTicks);
    const referenceBefore = await reference.page.evaluate(() => window.referencePictures);
    const start = Date.now();
    await drive(game.page);
    const elapsed = (Date.now() - start) / 1000;
    const [referenceShares, gameShares] = pids.map((pid, i) => shares(before[i], chromiumTicks(pid), elapsed));
    const referencePictures = (await reference.page.evaluate(() => window.referencePictures)) - referenceBefore;
    const result = await finishWave(game);
    await reference.chromium.close();
    const ratio = gameShares.renderer / referenceShares.renderer;
    // A wave lost before the end leaves the game waiting on its outcome
    // picture, costing next to nothing: no measure of a wave.
    const ended = slowestSecond(result.pictures, elapsed) === 0;
    if (!ended) ratios.push(ratio);
    console.log(`round ${round} (load average ${loadAverage()})`);
    console.log(`  reference page: ${(referencePictures / elapsed).toFixed(1)} pictures a second; ` +
      `processor: ${sharesText(referenceShares)}`);
    console.log(`  game ${waveText(1, elapsed, result)}`);
    console.log(`      processor: ${sharesText(gameShares)}; renderer ${ratio.toFixed(2)}x the reference's` +
      (ended ? ' (the wave ended early: left out of the median)' : ''));
  }
  console.log(ratios.length > 0
    ? `renderer over the reference page's, median of ${ratios.length}: ${median(ratios).toFixed(2)}x`
    : 'renderer over the reference page\'s: every wave ended early');
  for (const throttle of [15, 20]) {
    for (let run = 1; run <= rounds; run++) {
      const game = await startWave(address, throttle);
      const start = Date.now();
      await drive(game.page);
      const elapsed = (Date.now() - start) / 1000;
      const result = await finishWave(game);
      const ended = slowestSecond(result.pictures, elapsed) === 0 ? ' (the wave ended early)' : '';
      console.log(`${waveText(throttle, elapsed, result)}${ended} (load average ${loadAverage()})`);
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
