// Settings live in localStorage: written through on every flush, read back
// after a reload, and a browser that refuses the write does not stop the game.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames } from './harness.mjs';

const KEY = 'slime.settings';
let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

test('coins are written to localStorage at once and survive a reload', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 0, 'a first visit has no coins');
  assert.equal(await page.evaluate(() => window.slime.setInt('coin', 137)), true);
  const stored = await page.evaluate((k) => localStorage.getItem(k), KEY);
  assert.equal(JSON.parse(stored).coin, 137, 'the flush wrote through');
  await page.reload();
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 137, 'the game reads them back');
  await context.close();
});

test('values stored before the game starts are what the game reads', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  await page.addInitScript((k) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem(k, JSON.stringify({ coin: 42, Level: 7, slime_list: '{"list":[]}' }));
      sessionStorage.setItem('seeded', '1');
    }
  }, KEY);
  await h.open(page);
  assert.deepEqual(await page.evaluate(() => [window.slime.getInt('coin'), window.slime.getInt('Level')]), [42, 7]);
  await context.close();
});

test('a refused write is logged and the game keeps running', async () => {
  const { context, page, log, errors } = await h.phone({ scale: FAST });
  await page.addInitScript(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.setInt('coin', 5)), false, 'Flush reports the failure');
  assert.ok(log.some((l) => l.includes('QuotaExceededError')), 'the browser reason is in the console');
  assert.ok(log.some((l) => l.startsWith('settings: ')), 'the store logged its own line');
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 5, 'the value stays in memory');
  await frames(page, 10);
  assert.equal(await page.evaluate(() => window.slime.stats().running), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test('an unreadable item is kept aside and the game starts empty', async () => {
  const { context, page, log } = await h.phone({ scale: FAST });
  await page.addInitScript((k) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem(k, '{"coin": 12, broken');
      sessionStorage.setItem('seeded', '1');
    }
  }, KEY);
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 0);
  assert.equal(await page.evaluate((k) => localStorage.getItem(k + '.corrupt'), KEY), '{"coin": 12, broken');
  assert.ok(log.some((l) => l.startsWith('settings: could not read')));
  await context.close();
});
