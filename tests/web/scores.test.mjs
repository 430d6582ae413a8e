// The hall of fame on the browser's end page, kept in the page's storage
// across reloads and battles, with the name the player gives it; and the
// Recruit choice, remembered and handed to the game.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { canvasRgb, env, launch, mismatches, openPage, screenH, screenW, serve, sleep,
  waitForTitle, withRetries } from './harness.mjs';

let site;
let chromium;

before(async () => {
  site = await serve(env('VORTHANE_SITE'));
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  site?.stop();
});

const keys = ['vorthane.scores', 'vorthane.name', 'vorthane.recruit'];

async function press(page, key, holdMs = 60) {
  await page.focus('#screen');
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

// From the title through a battle of turning on the spot with the gun held,
// Escape, and the closing key, to the end page. Returns what it shows.
async function battle(page, seconds) {
  await waitForTitle(page);
  const title = await canvasRgb(page);
  await press(page, 'Enter');
  await withRetries(100, async () => {
    await sleep(100);
    assert.ok(mismatches(title, await canvasRgb(page)) > screenW * screenH / 2);
  });
  if (seconds > 0) {
    await page.focus('#screen');
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.down('Space');
    await sleep(seconds * 1000);
    await page.keyboard.up('Space');
    await page.keyboard.up('ArrowLeft');
  }
  await press(page, 'Escape');
  await sleep(800);
  await press(page, 'Enter');
  await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
  return page.evaluate(() => ({
    score: Module.gameResult ? Module.gameResult.score : null,
    hall: Module.hallOfFame,
    shown: !document.getElementById('hall').hidden,
    title: document.getElementById('hall-title').textContent,
    rows: [...document.querySelectorAll('#hall-rows tr')].map((row) => ({
      cells: [...row.cells].map((cell) => cell.textContent),
      marked: row.classList.contains('marked'),
    })),
    name: document.getElementById('player-name').value,
    kept: localStorage.getItem('vorthane.scores'),
  }));
}

// A battle that scores: the battle is random in the page, so one that hit
// nothing is played again.
async function scoringBattle(page) {
  for (let attempt = 0; attempt < 3; attempt++) {
    const end = await battle(page, 6);
    if (end.score > 0) return end;
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
  }
  assert.fail('three battles of turning and firing scored nothing');
}

describe('hall of fame', () => {
  it('keeps the battles across a reload, marks the new one and takes the name given', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    try {
      await page.evaluate((names) => names.forEach((k) => localStorage.removeItem(k)), keys);
      await page.reload();

      const first = await scoringBattle(page);
      assert.ok(first.shown, 'no table on the end page');
      assert.equal(first.title, 'Hall of Fame');
      assert.equal(first.hall.place, 0);
      assert.equal(first.rows.length, 1);
      assert.deepEqual(first.rows[0].cells.slice(0, 2), ['1.', String(first.score)]);
      assert.ok(first.rows[0].marked);
      // No name given yet: the game's own.
      assert.equal(first.rows[0].cells[2], 'Player');
      assert.match(first.kept, new RegExp(`^standard\t${first.score}\t\\d\t\\d{4}-\\d\\d-\\d\\d\tPlayer$`, 'm'));

      // The name, cleaned as the game cleans it, goes into the battle's row,
      // its line in storage and the next battle.
      await page.click('#player-name', { clickCount: 3 });
      // A letter with a diacritic keeps its plain letter; one of another
      // script, which the font cannot draw, is dropped.
      await page.keyboard.type('  T\u00e9ster \u0416One  ');
      await page.keyboard.press('Tab');
      const renamed = await page.evaluate(() => ({
        field: document.getElementById('player-name').value,
        cell: document.querySelector('#hall-rows tr.marked td.name').textContent,
        kept: localStorage.getItem('vorthane.scores'),
        name: localStorage.getItem('vorthane.name'),
      }));
      assert.equal(renamed.field, 'Tester One');
      assert.equal(renamed.cell, 'Tester One');
      assert.equal(renamed.name, 'Tester One');
      assert.match(renamed.kept, new RegExp(`^standard\t${first.score}\t.*\tTester One$`, 'm'));

      // Play again: the page reloads and the game reads the table back.
      await Promise.all([page.waitForNavigation(), page.click('#again')]);
      const second = await battle(page, 4);
      assert.equal(second.name, 'Tester One', 'the name was not remembered');
      const names = second.rows.map((row) => row.cells[2]);
      const scores = second.rows.map((row) => +row.cells[1]);
      assert.ok(scores.includes(first.score), `the first battle is gone: ${scores}`);
      assert.ok(names.every((name) => name === 'Tester One'), `names ${names}`);
      if (second.score > 0) {
        assert.equal(second.rows.length, 2);
        const place = second.score > first.score ? 0 : 1;
        assert.equal(second.hall.place, place);
        assert.deepEqual(second.rows.map((row) => row.marked), [place === 0, place === 1]);
        assert.equal(scores[place], second.score);
      } else {
        // A battle of no score enters nothing, and the table is shown unmarked.
        assert.equal(second.hall.place, -1);
        assert.deepEqual(second.rows.map((row) => row.marked), [false]);
      }
      assert.deepEqual(problems, []);
    } finally {
      await page.evaluate((names) => names.forEach((k) => localStorage.removeItem(k)), keys);
      await page.close();
    }
  });

  it('keeps the plain letters of a name typed with diacritics', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    try {
      const cases = [
        ['J\u00fcrgen M\u00fcller', 'Jurgen Muller'],
        // The same letter typed as u and a combining diaeresis.
        ['Ju\u0308rgen', 'Jurgen'],
        ['Stra\u00dfe', 'Strasse'],
        ['\u0141ukasz \u017b\u00f3\u0142\u0107', 'Lukasz Zolc'],
        ['Nguy\u1ec5n V\u0103n \u0110\u1ee9c', 'Nguyen Van Duc'],
        ['S\u00f8ren \u00c6r\u00f8', 'Soren AEro'],
        ['O\u2019Brien', "O'Brien"],
        // Another script has no plain form: dropped, as by the game.
        ['\u0418\u0432\u0430\u043d Lee', 'Lee'],
        ['\u{1F600}', ''],
        ['\u00c5ngstr\u00f6m Stra\u00dfenbahn', 'Angstrom Strassenbah'],
      ];
      const cleaned = await page.evaluate((names) =>
        names.map((name) => window.VorthaneScores.cleanName(name)), cases.map((c) => c[0]));
      assert.deepEqual(cleaned, cases.map((c) => c[1]));
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  it('remembers the Recruit choice, plays Recruit and keeps its table apart', async () => {
    const { page, problems } = await openPage(chromium.browser, site.address);
    try {
      await page.evaluate((names) => names.forEach((k) => localStorage.removeItem(k)), keys);
      await page.evaluate(() => localStorage.setItem('vorthane.scores',
        '# vorthane scores 1\nstandard\t5000\t2\t2026-01-01\tStandard One\n'));
      await page.reload();
      await waitForTitle(page);
      assert.equal(await page.$eval('#recruit', (box) => box.checked), false);
      await page.click('#recruit');
      await page.reload();
      assert.equal(await page.$eval('#recruit', (box) => box.checked), true);

      const end = await battle(page, 0);
      assert.equal(end.hall.recruit, true);
      // A battle of no score in an empty Recruit table: nothing to show,
      // and the standard table is untouched.
      assert.equal(end.shown, false);
      assert.equal(end.kept, '# vorthane scores 1\nstandard\t5000\t2\t2026-01-01\tStandard One\n');
      assert.deepEqual(problems, []);
    } finally {
      await page.evaluate((names) => names.forEach((k) => localStorage.removeItem(k)), keys);
      await page.close();
    }
  });
});
