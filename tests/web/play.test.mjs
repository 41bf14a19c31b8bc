// Playing with the slime by touch, on the slime playground ("?demo", the
// slime with decorations and coins and nothing else): two fingers dent and
// paint it, a tap picks what lies on it, and the first touch starts the sound.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Harness, FAST, compare, frames, nextFrame, pixel } from './harness.mjs';

let h;
// Sound waits for a gesture, as on a phone: a headless browser may otherwise
// let any page play, and the sound test would prove nothing.
before(async () => { h = await Harness.start({ args: ['--autoplay-policy=document-user-activation-required'] }); });
after(async () => { await h?.stop(); });

// The middle of the screen, where the slime lies (device pixels).
const S = FAST;
const MIDDLE = [60 * S, 250 * S, 330 * S, 600 * S];
const FROM = [[140, 360], [250, 480]];
const TO = [[190, 450], [200, 390]];

// Until the springs have pulled the sheet back: two pictures 10 frames apart
// that agree (or 200 frames, whichever comes first). Returns the last one.
async function settle(page, clip = MIDDLE) {
  let last = await h.shot(page, clip);
  for (let waited = 0; waited < 200; waited += 10) {
    await frames(page, 10);
    const now = await h.shot(page, clip);
    if (compare(last, now, clip).changed < 0.005) return now;
    last = now;
  }
  return last;
}

function rubPath(t) {
  return FROM.map(([x, y], k) => [x + (TO[k][0] - x) * t, y + (TO[k][1] - y) * t]);
}

test('two fingers dent the slime while they rub and leave paint behind', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await h.open(page, 'demo');
  const before = await settle(page);
  // The control: an untouched, settled slime stays as it is, so what changes
  // below comes from the fingers.
  await frames(page, 20);
  assert.ok(compare(before, await h.shot(page, MIDDLE), MIDDLE).changed < 0.01, 'an untouched slime stays still');

  // Both fingers down, then rubbed there and back while held.
  await touch.drag(FROM, TO, { steps: 8, release: false });
  for (const t of [0.8, 0.6, 0.4, 0.2, 0.0, 0.3, 0.6, 1.0]) {
    await touch.move(rubPath(t));
    await nextFrame(page);
  }
  const seen = await page.evaluate(() => window.slime.touches());
  assert.equal(seen.length, 2, 'the game sees both fingers');
  const during = await h.shot(page, MIDDLE);
  await touch.up();

  const dent = compare(before, during, MIDDLE);
  assert.ok(dent.changed > 0.1, `while rubbing ${(dent.changed * 100).toFixed(1)} % of the middle changed`);

  const after = await settle(page);
  const paint = compare(before, after, MIDDLE);
  assert.ok(paint.changed > 0.03, `after letting go ${(paint.changed * 100).toFixed(1)} % of the middle stays painted`);
  // The sheet moved back once the fingers let go.
  const back = compare(during, after, MIDDLE);
  assert.ok(back.changed > 0.05, `the dent springs back (${(back.changed * 100).toFixed(1)} % moved)`);
  await context.close();
});

// Yellow-gold pixels: the coins lying on the slime.
function coinPixels(img) {
  const pts = [];
  for (let y = 0; y < img.height; y += 4) {
    for (let x = 0; x < img.width; x += 4) {
      const [r, g, b] = pixel(img, x, y);
      if (r > 200 && g > 150 && b < 110 && r - b > 120) pts.push([x, y]);
    }
  }
  return pts;
}

test('a tap on a coin picks it up', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await h.open(page, 'demo');
  await frames(page, 20);
  const before = await h.shot(page);
  const coins = coinPixels(before);
  assert.ok(coins.length > 20, 'coins lie on the slime');
  // The coin whose pixels sit around the first one found.
  const [cx, cy] = coins[0];
  const near = coins.filter(([x, y]) => Math.hypot(x - cx, y - cy) < 40 * S);
  const mx = near.reduce((s, p) => s + p[0], 0) / near.length, my = near.reduce((s, p) => s + p[1], 0) / near.length;
  await touch.tap(mx / S, my / S);
  await frames(page, 60);  // the pick-up flight takes under a second
  const after = await h.shot(page);
  const left = coinPixels(after).filter(([x, y]) => Math.hypot(x - mx, y - my) < 20 * S).length;
  const was = near.filter(([x, y]) => Math.hypot(x - mx, y - my) < 20 * S).length;
  assert.ok(left < was / 3, `the tapped coin left its place (${was} -> ${left} coin pixels)`);
  await context.close();
});

test('the first touch starts the sound', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await h.open(page, 'demo');
  await frames(page, 10);
  const before = await page.evaluate(() => window.slime.audioStates());
  // No audio context before the first touch (the sound device opens inside
  // it), and any there might be stays suspended.
  assert.deepEqual(before, [], 'the sound device waits for the first touch');
  assert.deepEqual(before.filter((s) => s !== 'suspended'), [], 'no sound before the first touch');
  await touch.tap(200, 420);
  await page.waitForFunction(() => {
    const states = window.slime.audioStates();
    return states.length >= 1 && states.every((s) => s === 'running');
  }, null, { timeout: 5000 });
  await context.close();
});
