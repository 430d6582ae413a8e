// The README's phone pictures: the built site in Debian's Chromium as each
// phone shows it, upright and on its side, a moment into the first wave with
// the left thumb driving and the right one firing.
//
//   node tools/web/phone-screenshots.mjs SITE_DIR OUT_DIR

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

import { KnownDevices, launch, serve, sleep, waitForTitle } from '../../tests/web/harness.mjs';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node tools/web/phone-screenshots.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}

const phones = [
  ['Pixel 5', 'phone-pixel5.png'],
  ['Pixel 5 landscape', 'phone-pixel5-landscape.png'],
  ['iPhone 12', 'phone-iphone12.png'],
  ['iPhone 12 landscape', 'phone-iphone12-landscape.png'],
  ['Galaxy S5', 'phone-360x640.png'],
  ['Galaxy S5 landscape', 'phone-360x640-landscape.png'],
];

mkdirSync(outDir, { recursive: true });
const site = await serve(siteDir);
const chromium = await launch();
try {
  for (const [device, file] of phones) {
    const page = await chromium.browser.newPage();
    // Two device pixels to the CSS pixel keep the pictures a readable size.
    await page.emulate({ ...KnownDevices[device],
      viewport: { ...KnownDevices[device].viewport, deviceScaleFactor: 2 } });
    await page.goto(site.address);
    await waitForTitle(page);
    const cdp = await page.createCDPSession();
    const fingers = new Map();
    const touch = (type) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: [...fingers].map(([id, [x, y]]) => ({ id, x, y })),
    });
    const { width, height, bottom } = await page.evaluate(() => ({
      width: innerWidth, height: innerHeight,
      bottom: document.getElementById('screen').getBoundingClientRect().bottom,
    }));
    const thumbY = bottom < height - 100 ? bottom + (height - bottom) * 0.5 : height * 0.72;
    fingers.set(1, [width * 0.2, thumbY]);
    await touch('touchStart');
    fingers.delete(1);
    await touch('touchEnd');
    await sleep(1200);
    // Up and a little right, and the gun going.
    fingers.set(1, [width * 0.2, thumbY]);
    await touch('touchStart');
    fingers.set(1, [width * 0.2 + 30, thumbY - 50]);
    await touch('touchMove');
    fingers.set(2, [width * 0.8, thumbY]);
    await touch('touchStart');
    await sleep(700);
    await page.screenshot({ path: join(outDir, file) });
    console.log(`${device}: ${join(outDir, file)}`);
    await page.close();
  }
} finally {
  await chromium.close();
  site.stop();
}
