// The game itself in the phone's browser, played by taps and fingers: Play
// opens the simulator's list, a picked slime is put on, two fingers dent it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, compare, frames, nextFrame, objects, tapNamed } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

const slimeTexture = async (page) => (await objects(page, 'VectorGrid'))[0]?.texture;
const shown = async (page, part) => (await objects(page, part)).length > 0;

test('Play opens the slime list, a tap on a slime puts it on, and two fingers dent it', async () => {
  const { context, page, touch, errors } = await h.phone({ scale: FAST });
  // The game's own debug lines ("...Enable..." when the list opens) stay out
  // of a release build's console; nothing of the game's warns in a normal
  // visit (the browser's own notes, about the test's screenshots or its
  // blocked service worker, are not the game's).
  const warnings = [];
  page.on('console', (m) => {
    const t = m.text();
    if ((m.type() === 'warning' || m.type() === 'error') && !t.startsWith('[.WebGL-') && !t.includes('Playwright'))
      warnings.push(t);
  });
  await h.open(page);
  assert.ok(await shown(page, 'Canvas/Home'), 'the game starts on its home screen');

  await tapNamed(page, touch, 'SlimeBtn');  // "Play"
  await page.waitForFunction(() => window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')),
                             null, { timeout: 10000 });
  assert.equal(await shown(page, 'Canvas/Home'), false, 'the home screen has gone');
  const cells = await objects(page, 'Content/Cell');
  assert.ok(cells.filter((o) => o.path.endsWith('/Cell')).length >= 2, 'the list shows the saved slimes');
  const worn = await slimeTexture(page);

  // The first saved slime wears texture 0; the home screen's slime wears 1.
  await tapNamed(page, touch, 'Cell', 1);
  await page.waitForFunction(() => window.slime.dump().objects.find((o) => o.path === 'VectorGrid')?.texture === 'Textures/0',
                             null, { timeout: 10000 });
  assert.notEqual(worn, 'Textures/0');
  await page.waitForFunction(() => !window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')),
                             null, { timeout: 10000 });

  // Now it is the player's: two fingers on it change what is drawn.
  await frames(page, 20);
  const box = [40, 150, 350, 520];
  const still = await h.shot(page, box);
  await touch.drag([[140, 260], [250, 380]], [[190, 360], [200, 280]], { steps: 10, release: false });
  for (const t of [0.7, 0.4, 0.1, 0.5, 1.0]) {
    await touch.move([[140 + 50 * t, 260 + 100 * t], [250 - 50 * t, 380 - 100 * t]]);
    await nextFrame(page);
  }
  const rubbed = await h.shot(page, box);
  await touch.up();
  const dent = compare(still, rubbed, box);
  assert.ok(dent.changed > 0.05, `${(dent.changed * 100).toFixed(1)} % of the slime moved under the fingers`);
  assert.deepEqual(errors, []);
  assert.deepEqual(warnings, []);
  await context.close();
});

test('the coin counter shows the coins stored before the visit', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  await page.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('slime.settings', JSON.stringify({ coin: 321 }));
      sessionStorage.setItem('seeded', '1');
    }
  });
  await h.open(page);
  await page.waitForFunction(() => window.slime.dump().objects.some((o) => o.path.endsWith('CoinPill/CoinText') && o.text === '321'),
                             null, { timeout: 10000 });
  await context.close();
});
