// Settings live in localStorage: written through on every flush, read back
// after a reload, and a browser that refuses the write does not stop the game.
// Values reach the store through the game (a claimed gift) or are written to
// localStorage before the page loads; the page itself offers no setter.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, Touch, frames, tapNamed, waitFirstFrame } from './harness.mjs';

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

// Seeds the item once per context, before the game's first start.
function seed(page, text) {
  return page.addInitScript(([k, t]) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem(k, t);
      sessionStorage.setItem('seeded', '1');
    }
  }, [KEY, text]);
}
const asides = (page) => page.evaluate((k) => Object.keys(localStorage).filter((n) => n.startsWith(k + '.corrupt')).sort(), KEY);

test('an unreadable item keeps what it can, and each copy aside gets a name of its own', async () => {
  const { context, page, log } = await h.phone({ scale: FAST });
  await seed(page, '{"coin": 12, "Level": 3, broken');
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 12, 'the coins before the bad byte are kept');
  assert.equal(await page.evaluate(() => window.slime.getInt('Level')), 3);
  const first = await asides(page);
  assert.equal(first.length, 1);
  assert.equal(await page.evaluate((n) => localStorage.getItem(n), first[0]), '{"coin": 12, "Level": 3, broken');
  assert.equal((await stored(page)).coin, 12, 'the item is strict JSON again');
  assert.ok(log.some((l) => l.startsWith('settings: localStorage item ' + KEY + ' is not strict JSON at byte 25 (')), log.join('\n'));
  // More bad items, one visit each: a few newest copies stay, each its own.
  for (let i = 0; i < 4; ++i) {
    await page.evaluate(([k, i]) => localStorage.setItem(k, '{"coin": ' + i + ', oops'), [KEY, i]);
    await page.reload();
    await h.open(page);
    assert.equal(await page.evaluate(() => window.slime.getInt('coin')), i);
  }
  const kept = await asides(page);
  assert.equal(kept.length, 3, kept.join(', '));
  assert.deepEqual(await page.evaluate((names) => names.map((n) => localStorage.getItem(n)), kept),
    ['{"coin": 1, oops', '{"coin": 2, oops', '{"coin": 3, oops']);
  await context.close();
});

// An item too large to copy within the origin's quota is not left to stop
// every save: the keys it holds that can be read replace it.
test('an unreadable item too large to keep aside is still replaced by what it could read', async () => {
  const { context, page, log } = await h.phone({ scale: FAST });
  await page.addInitScript((k) => {
    if (!sessionStorage.getItem('seeded')) {
      const big = 'x'.repeat(3e6);
      localStorage.setItem(k, '{"coin": 7, "junk": "' + big + '", "Level": 2, }');
      sessionStorage.setItem('seeded', '1');
    }
  }, KEY);
  await h.open(page);
  assert.equal(await page.evaluate(() => window.slime.getInt('coin')), 7);
  assert.equal(await page.evaluate(() => window.slime.getInt('Level')), 2);
  assert.deepEqual(await asides(page), []);
  assert.ok(log.some((l) => l.includes('would not keep a copy')), log.join('\n'));
  const after = await stored(page);
  assert.equal(after.coin, 7);
  assert.equal(after.junk.length, 3e6, 'the readable string came along');
  assert.equal(after.rateCount, 1, 'and the game saves again');
  await context.close();
});

// ---- two tabs ----

// Another tab of the same origin (the installed app's window is one too).
async function tab(context) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(h.url, { waitUntil: 'load' });
  await waitFirstFrame(page);
  return { page, log, touch: new Touch(cdp, page) };
}
const coins = (page) => page.evaluate(() => window.slime.getInt('coin'));
// The player switches to the tab (a tab in the background draws no frames) and claims its gift.
async function earn(t) {
  await t.page.bringToFront();
  await claimGift(t.page, t.touch);
}
const notice = (page) => page.evaluate(() => {
  const el = document.getElementById('settings-notice');
  return el && getComputedStyle(el).display !== 'none' ? el.textContent : null;
});

for (const ownerFirst of [true, false]) {
  test(`coins earned in two tabs all stay, the ${ownerFirst ? 'first' : 'second'} tab closed first`, async () => {
    const { context } = await h.phone({ scale: FAST });
    const one = await tab(context);
    const two = await tab(context);
    assert.equal(await notice(one.page), null, 'the first tab owns the saved data');
    await two.page.waitForFunction(() => document.getElementById('settings-notice') !== null, null, { timeout: 10000 });
    assert.match(await notice(two.page), /another tab/);
    await earn(one);
    await earn(two);  // its own copy had no gift claimed either
    const [gone, left] = ownerFirst ? [one, two] : [two, one];
    await gone.page.close();
    // What the closed tab earned reaches the one left, which owns the data now.
    await left.page.bringToFront();
    await left.page.waitForFunction(() => window.slime.getInt('coin') === 40, null, { timeout: 10000 });
    assert.equal(await notice(left.page), null);
    await left.page.close();
    const fresh = await tab(context);
    assert.equal(await coins(fresh.page), 40);
    assert.equal(await notice(fresh.page), null);
    const keys = await fresh.page.evaluate(() => Object.keys(localStorage).sort());
    assert.deepEqual(keys, [KEY], 'no tab left anything behind');
    await context.close();
  });
}

// A tab that goes without a word (a crash, a killed browser) leaves its
// changes in its own item; the next tab to own the data takes them.
test('coins of a tab that went without closing are taken by the next owner', async () => {
  const { context } = await h.phone({ scale: FAST });
  const one = await tab(context);
  const two = await tab(context);
  await two.page.waitForFunction(() => document.getElementById('settings-notice') !== null, null, { timeout: 10000 });
  await earn(one);
  await earn(two);  // the claim is saved at once, into the tab's own item
  const cdp = await context.newCDPSession(two.page);
  const crashed = new Promise((r) => two.page.once('crash', r));
  cdp.send('Page.crash').catch(() => {});  // no page hide, no last word; it never answers
  await crashed;
  await one.page.close();
  const fresh = await tab(context);
  assert.equal(await coins(fresh.page), 40);
  assert.deepEqual(await fresh.page.evaluate(() => Object.keys(localStorage).sort()), [KEY]);
  await context.close();
});
