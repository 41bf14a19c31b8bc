// What a finger feels and hears on the phone: short vibrations when it lands
// on the slime, when the rub earns its drop and when a coin is picked up;
// none when the game is muted or the page prefers reduced motion; and the
// squish's gain in the audio graph rising with the finger's speed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, nextFrame, tapNamed } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// Before the page's scripts: navigator.vibrate records its calls, and every
// gain node the page makes is kept, so the test reads the audio graph itself.
function recordFeel() {
  window.vibrations = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: function (pattern) { window.vibrations.push(pattern); return true; },
  });
  window.gains = [];
  const make = BaseAudioContext.prototype.createGain;
  BaseAudioContext.prototype.createGain = function () {
    const g = make.call(this);
    window.gains.push(g);
    return g;
  };
}

const MIDDLE = [195, 430];  // CSS px: the slime, clear of every control

// Play, the first slime, and its play view.
async function openSlime(page, touch) {
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await tapNamed(page, touch, 'Cell', 1);
  await page.waitForFunction(() => window.slime.dump().game?.state === 'SIMULATOR'
    && !window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')), null, { timeout: 10000 });
  await frames(page, 10);
}

// One finger held on the slime and moved up and down by `step` CSS px a
// frame, for `seconds` of wall time or, with `earn`, until the game has
// counted a second and a half of rubbing (its own clock, whatever the frame
// rate). `during` is read after every move of the last half second, the
// finger still down; the largest of each of its numbers is returned (the
// squish follows the finger closely, so it falls between two of the test's
// moves, which take a few frames each here).
async function rub(page, touch, { seconds = 1, step = 0, earn = false, during = null } = {}) {
  let [x, y] = MIDDLE, dir = 1;
  await touch.down([[x, y]]);
  await nextFrame(page);
  const start = Date.now();
  let seen = null;
  for (let n = 1; ; ++n) {
    if (Math.abs(y + dir * step - MIDDLE[1]) > 180) dir = -dir;
    y += dir * step;
    await touch.move([[x, y]]);
    await nextFrame(page);
    if (during && Date.now() - start > seconds * 1000 - 500) {
      const now = await during();
      seen = seen ? seen.map((v, i) => Math.max(v, now[i] ?? -Infinity)).concat(now.slice(seen.length)) : now;
    }
    if (earn) {
      if (n % 5 === 0 && await page.evaluate(() => window.slime.dump().game.timeCoin >= 1.6)) break;
      if (Date.now() - start > 20000) throw new Error('the rub never earned its drop');
    } else if (Date.now() - start > seconds * 1000) {
      break;
    }
  }
  await touch.up();
  await frames(page, 3);
  return seen;
}

const vibrations = (page) => page.evaluate(() => window.vibrations.slice());

// Press and rub (a tick), again (coins are due), a press that drops them, a
// tap on one of them.
async function playRound(page, touch) {
  const marks = {};
  await rub(page, touch, { step: 12, earn: true });
  marks.rubbed = (await vibrations(page)).length;
  await rub(page, touch, { step: 12, earn: true });
  await touch.tap(...MIDDLE);
  await page.waitForFunction(() => !window.slime.find('coin', 1).why, null, { timeout: 10000 });
  await frames(page, 20);  // the coins settle on the slime
  marks.beforeCoin = (await vibrations(page)).length;
  await tapNamed(page, touch, 'coin', 1);
  await frames(page, 5);
  return marks;
}

test('a press, the rub earning its drop and a picked coin vibrate, briefly and spaced', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await page.addInitScript(recordFeel);
  await openSlime(page, touch);
  assert.deepEqual(await vibrations(page), [], 'buttons do not vibrate');

  await touch.down([MIDDLE]);
  await nextFrame(page);
  await nextFrame(page);
  assert.deepEqual(await vibrations(page), [12], 'a finger lands on the slime');
  // The next press comes after the gap between two of a kind (0.35 s of the
  // game's clock), or it rightly would not vibrate: however fast the frames.
  const pressedAt = await page.evaluate(() => window.slime.stats().time);
  await touch.up();
  await page.waitForFunction((t) => window.slime.stats().time > t + 0.45, pressedAt, { timeout: 10000 });

  const marks = await playRound(page, touch);
  const all = await vibrations(page);
  // The first rub: its press, then the lighter tick once 1.5 s are rubbed.
  assert.deepEqual(all.slice(1, marks.rubbed), [12, 6]);
  assert.equal(all[all.length - 1], 20, `a picked coin vibrates (${JSON.stringify(all)})`);
  assert.ok(all.length > marks.beforeCoin);
  for (const ms of all) assert.ok(ms > 0 && ms <= 30, `${ms} ms is short`);
  await context.close();
});

for (const [name, setup] of [
  ['muted', { context: {}, mute: true }],
  ['under reduced motion', { context: { reducedMotion: 'reduce' }, mute: false }],
]) {
  test(`nothing vibrates when ${name}`, async () => {
    const { context, page, touch } = await h.phone({ scale: FAST, context: setup.context });
    await page.addInitScript(recordFeel);
    await openSlime(page, touch);
    if (setup.mute) {
      await tapNamed(page, touch, 'MuteToggle');
      await page.waitForFunction(() => window.slime.dump().game.slimeSound.muted === true, null, { timeout: 5000 });
    } else {
      assert.equal(await page.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches), true);
    }
    await playRound(page, touch);
    // The coin was picked: the counter went up, so there was something to feel.
    await page.waitForFunction(() => window.slime.dump().game.coin > 0, null, { timeout: 5000 });
    assert.deepEqual(await vibrations(page), []);
    await context.close();
  });
}

test("the squish's gain follows the finger's speed", async (t) => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await page.addInitScript(recordFeel);
  await openSlime(page, touch);
  const gains = () => page.evaluate(() => window.gains.map((g) => g.gain.value));
  // Still, slow and fast rubs: the gain of each node of the graph at their end.
  const still = await rub(page, touch, { seconds: 1.2, step: 0, during: gains });
  const slow = await rub(page, touch, { seconds: 1.2, step: 3, during: gains });
  const fast = await rub(page, touch, { seconds: 1.2, step: 260, during: gains });
  assert.ok(fast.length > 0, 'the sound device opened');
  t.diagnostic(`gains at the end of a still, slow and fast rub: ${still} / ${slow} / ${fast}`);
  // The squish's node: the one the speed moves.
  const k = fast.findIndex((g, i) => g - (still[i] ?? 1) > 0.3);
  assert.ok(k >= 0, `a gain rises with speed: still ${still}, slow ${slow}, fast ${fast}`);
  assert.ok(still[k] < slow[k] && slow[k] < fast[k], `still ${still[k]} < slow ${slow[k]} < fast ${fast[k]}`);
  assert.ok(still[k] > 0.2 && still[k] < 0.45, `a still finger is quiet but heard (${still[k]})`);
  assert.ok(fast[k] > 0.6 && fast[k] > slow[k] + 0.25, `a fast finger is loud (${fast[k]})`);
  await context.close();
});
