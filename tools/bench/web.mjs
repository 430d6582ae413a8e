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

async function wave(address) {
  const chromium = await launch();
  const { page } = await openPage(chromium.browser, address);
  await waitForTitle(page);
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  await sleep(1500);
  await page.keyboard.down('Space');
  await page.keyboard.down('ArrowUp');
  await page.evaluate(() => { Module.frameWork = []; });
  const seconds = 10;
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
  const work = await page.evaluate(() => Module.frameWork);
  await page.keyboard.up('Space');
  await page.keyboard.up('ArrowUp');
  await chromium.close();

  console.log(`wave 1, ${elapsed.toFixed(1)} s: ${(work.length / elapsed).toFixed(1)} steps a second; ` +
    `step + picture median ${median(work).toFixed(2)} ms, p99 ${percentile(work, 0.99).toFixed(2)} ms`);
  const hz = 100;
  const shares = Object.keys(after).sort().map((kind) =>
    `${kind} ${(((after[kind] - (before[kind] ?? 0)) / hz / elapsed) * 100).toFixed(1)}%`);
  console.log(`processor, share of one core: ${shares.join(', ')}`);
}

const server = await serve(site);
try {
  download();
  await loadTimes(server.address, 5);
  await wave(server.address);
} finally {
  server.stop();
}
