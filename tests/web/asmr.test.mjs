// The painting screen in the phone's browser: the save button hands the
// player the painted picture alone, at its full size, as a download, and
// says so.
import fs from 'node:fs';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, objects, pixel, tapNamed } from './harness.mjs';
import { decodePng } from '../../web/tools/png.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

const game = async (page) => (await page.evaluate(() => window.slime.dump())).game;
const label = async (page, end) => (await objects(page, end)).find((o) => o.path.endsWith(end))?.text;

async function waitFor(page, check) {
  await page.waitForFunction(check, null, { timeout: 15000 });
}

test('saving the painted picture downloads the picture alone, at full size', async () => {
  const { context, page, touch, errors } = await h.phone({ scale: FAST, context: { acceptDownloads: true } });
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await waitFor(page, () => window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')));
  await tapNamed(page, touch, 'Cell', 1);
  await waitFor(page, () => !window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')));
  await tapNamed(page, touch, 'MenuBtn');
  await tapNamed(page, touch, 'ASMRBtn');
  await waitFor(page, () => window.slime.dump().game.state === 'ASMR');
  await frames(page, 40);  // faded in
  assert.deepEqual((await game(page)).asmr.marks, [true, false, false]);
  assert.equal((await game(page)).asmr.tray, false, 'the thumbnails leave the picture free');
  // A stroke across the upper part, and one pressed low on the slime, where
  // the lower third of the picture is.
  await touch.drag([[60, 250]], [[330, 270]], { steps: 12 });
  await touch.drag([[195, 600]], [[330, 600]], { steps: 10 });
  await frames(page, 30);

  const [download] = await Promise.all([page.waitForEvent('download'), tapNamed(page, touch, 'SaveBtn')]);
  const name = download.suggestedFilename();
  assert.match(name, /^slime-\d{8}-\d{6}\.png$/);
  const img = decodePng(fs.readFileSync(await download.path()));
  // The picture's own size, not the page's (390 x 844 here).
  assert.deepEqual([img.width, img.height], [1080, 1920]);
  const light = (x, y) => pixel(img, x, y).reduce((s, v) => s + v, 0) / 3;
  // Its corners are the picture under the dim cover, not the page's pale
  // margin or the banner.
  for (const [x, y] of [[1, 1], [1078, 1], [1, 1918], [1078, 1918]])
    assert.ok(light(x, y) < 110, `corner ${x},${y} shows ${pixel(img, x, y)}`);
  // Each stroke revealed the picture: far brighter than the cover allows.
  const revealed = (y0, y1) => {
    let bright = 0, n = 0;
    for (let y = y0; y < y1; y += 8) for (let x = 0; x < 1080; x += 8) { ++n; bright += light(x, y) > 120; }
    return bright / n;
  };
  assert.ok(revealed(150, 860) > 0.04, 'the upper stroke shows');
  assert.ok(revealed(1150, 1800) > 0.04, 'the stroke in the lower third shows');

  await waitFor(page, () => window.slime.dump().game.asmr.dialog === true);
  const state = (await game(page)).asmr;
  assert.equal(state.saved, true);
  assert.equal(state.where, name);
  assert.equal(await label(page, 'CompleteDialog/Card/Title'), 'Saved!');
  assert.equal(await label(page, 'CompleteDialog/Card/Message'), 'Your picture is downloading as:');
  assert.equal(await label(page, 'CompleteDialog/Card/Where'), name);

  await tapNamed(page, touch, 'OkBtn');
  await waitFor(page, () => window.slime.dump().game.asmr.dialog === false);
  assert.deepEqual(errors, []);
  await context.close();
});
