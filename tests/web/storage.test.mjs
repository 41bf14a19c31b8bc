// Settings live in localStorage: written through on every flush, read back
// after a reload, and a browser that refuses the write does not stop the game.
// Values reach the store through the game (a claimed gift) or are written to
// localStorage before the page loads; the page itself offers no setter.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, tapNamed } from './harness.mjs';

const KEY = 'slime.settings';
let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// The page gives scripts no way to write a stored value: coins come from
// the game itself, the daily gift claimed with two taps (20 coins).
async function claimGift(page, touch) {
  await frames(page, 90);  // the home screen's buttons have popped in
  await tapNamed(page, touch, 'GiftBtn');
  await frames(page, 45);
  await tapNamed(page, touch, 'ClaimBtn');
  await page.waitForFunction(() => window.slime.getInt('coin') === 20, null, { timeout: 20000 });
}
const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || '{}'), KEY);

test('the page has no hook that writes a stored value', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  await h.open(page);
  assert.equal(await page.evaluate(() => 'setInt' in window.slime), false);
  assert.equal(await page.evaluate(() => typeof window.Module._slime_debug_set_int), 'undefined');
  await context.close();
});

// Each start counts itself and flushes at once; the gift's coins reach
// localStorage by the latest when the page is hidden (a reload hides it).
test('what the game stores is written to localStorage and survives a reload', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 0, 'a first visit has no coins');
  assert.equal((await stored(page)).rateCount, 1, 'the start was written through at once');
  await claimGift(page, touch);
  await page.reload();
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 20, 'the game reads the coins back');
  assert.equal(await page.evaluate(() => window.slime.getInt('rateCount')), 2);
  assert.equal((await stored(page)).coin, 20);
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
  const { context, page, log, errors, touch } = await h.phone({ scale: FAST });
  await page.addInitScript(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await h.open(page);
  await claimGift(page, touch);  // the start's write was refused; the coins go on in memory
  assert.ok(log.some((l) => l.includes('QuotaExceededError')), 'the browser reason is in the console');
  assert.ok(log.some((l) => l.startsWith('settings: ')), 'the store logged its own line');
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 20, 'the value stays in memory');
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
