// Drives the browser build in Debian's Chromium from node: serves the site
// with the project's own server (tools/web/serve.py) on 127.0.0.1, opens the
// page headless with puppeteer-core (which downloads no browser), and reads
// the canvas, the page's state and its console. The desktop side of a
// comparison comes from the desktop build's own programs (the e2e probe and
// the frame replay), named by the environment CTest sets.

import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

const run = promisify(execFile);
const here = new URL('.', import.meta.url).pathname;
const repository = resolve(here, '..', '..');

export const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (CTest sets it; see tests/web/CMakeLists.txt)`);
  return value;
};

export const screenW = 800;
export const screenH = 600;
export const viewH = 540;

// SDL 1.2's key codes of the keys the tests press.
export const keys = { Enter: 13, Escape: 27, Space: 32, ArrowUp: 273, Pause: 19, KeyS: 115 };

export async function serve(folder) {
  const server = spawn('python3', [join(repository, 'tools/web/serve.py'), folder, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((done, fail) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (m) done(m[0]);
    });
    server.on('exit', (code) => fail(new Error(`serve.py ended with ${code}`)));
  });
  return { address, stop: () => server.kill() };
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'vorthane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // A closed network: nothing in the background may try to reach out.
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--autoplay-policy=no-user-gesture-required',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows'],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page with every console error and uncaught exception recorded.
export async function openPage(browser, url, { width = 1200, height = 800 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  page.on('requestfailed', (request) => {
    problems.push(`request: ${request.url()} ${request.failure()?.errorText}`);
  });
  await page.goto(url);
  return { page, problems };
}

export async function waitForTitle(page, timeout = 20000) {
  await page.waitForFunction(() => window.vorthaneTimings !== undefined, { timeout });
}

// The canvas as red, green and blue bytes, row by row.
export async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4) {
      rgb[j++] = rgba[i];
      rgb[j++] = rgba[i + 1];
      rgb[j++] = rgba[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// How many presented pictures the page has shown so far.
export async function presentCount(page) {
  return page.evaluate(() => window.vorthanePresents || 0);
}

export async function countPresents(page) {
  await page.evaluate(() => {
    if (window.vorthanePresents !== undefined) return;
    window.vorthanePresents = 0;
    const shown = Module.onPresent;
    Module.onPresent = function () {
      window.vorthanePresents++;
      shown();
    };
  });
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A standard pad the Gamepad API lists from the page's start, whose controls
// a test moves: window.testPad, and window.setPadButton(index, down).
export async function withStandardPad(page) {
  await page.evaluateOnNewDocument(() => {
    const pad = {
      id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      axes: [0, 0, 0, 0],
    };
    window.testPad = pad;
    window.setPadButton = (i, on) => {
      pad.buttons[i].pressed = on;
      pad.buttons[i].value = on ? 1 : 0;
    };
    navigator.getGamepads = () => [pad, null, null, null];
  });
}

export function readPpm(path) {
  const data = readFileSync(path);
  const header = data.subarray(0, 64).toString('latin1');
  const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(header);
  if (!m) throw new Error(`${path} is not a P6 picture`);
  const width = +m[1];
  const height = +m[2];
  return { width, height, rgb: data.subarray(data.length - width * height * 3) };
}

export function writePpm(path, rgb, width = screenW, height = screenH) {
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
  return Buffer.concat([header, rgb]);
}

// Pixels that differ between two RGB pictures of the same size, in rows
// top to bottom - 1.
export function mismatches(a, b, top = 0, bottom = screenH, width = screenW) {
  let count = 0;
  for (let i = top * width * 3; i < bottom * width * 3; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
  }
  return count;
}

export async function probe(...args) {
  const { stdout } = await run(env('VORTHANE_PROBE'), [env('VORTHANE_GAME_DIR'), ...args],
    { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  return stdout;
}

export async function nativeReplay() {
  const { stdout } = await run(env('VORTHANE_REPLAY'), [env('VORTHANE_GAME_DIR')],
    { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  return stdout.trim().split('\n');
}

// The desktop's screen of the colour range program, as a PPM at `path`.
export async function nativeColours(path) {
  await run(env('VORTHANE_COLOURS'), [path],
    { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  return readPpm(path).rgb;
}

export function scratch() {
  const folder = mkdtempSync(join(tmpdir(), 'vorthane-web-'));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// The files the game's header names and our generators make.
export function generatedFiles() {
  return readFileSync(env('VORTHANE_GAME_FILES'), 'utf8').split('\n')
    .map((line) => /^generated (.+)$/.exec(line)).filter(Boolean).map((m) => m[1]).sort();
}

// Retries a check that measures time on a machine the tests share.
export async function withRetries(times, attempt) {
  let last;
  for (let i = 0; i < times; i++) {
    try {
      return await attempt(i);
    } catch (error) {
      last = error;
    }
  }
  throw last;
}

// The phones puppeteer-core describes (screen, pixel density, touch), for
// the phone suite and the phone screenshots.
export { KnownDevices } from 'puppeteer-core';
