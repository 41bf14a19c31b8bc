// The painting screen in the phone's browser: the save button hands the
// player the picture, without the controls, as a download, and says so.
import fs from 'node:fs';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, PHONE, frames, objects, pixel, tapNamed } from './harness.mjs';
import { decodePng } from '../../web/tools/png.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

const game = async (page) => (await page.evaluate(() => window.slime.dump())).game;
const label = async (page, end) => (await objects(page, end)).find((o) => o.path.endsWith(end))?.text;

async function waitFor(page, check) {
  await page.waitForFunction(check, null, { timeout: 15000 });
}

test('saving the painted picture downloads a PNG of the screen without its controls', async () => {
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
  await touch.drag([[60, 250]], [[330, 270]], { steps: 12 });
  await frames(page, 30);

  const save = (await objects(page, 'Controls/SaveBtn')).find((o) => o.path.endsWith('Controls/SaveBtn'));
  const [x, y, w, hgt] = save.rect;
  const inside = [Math.round(x + w / 2), Math.round(y + hgt / 2)];
  // A point of the cover above the controls at the bottom (which sit higher
  // while the banner shows).
  const controls = (await objects(page, 'Controls/')).filter((o) => o.rect && o.path.includes('Controls/'));
  const lowTop = Math.min(...controls.map((o) => o.rect[1]).filter((top) => top > 300));
  const cover = [195, Math.round(Math.min(560, lowTop - 40))];
  const shown = await h.shot(page);
  const [download] = await Promise.all([page.waitForEvent('download'), tapNamed(page, touch, 'SaveBtn')]);
  const name = download.suggestedFilename();
  assert.match(name, /^slime-\d{8}-\d{6}\.png$/);
  const img = decodePng(fs.readFileSync(await download.path()));
  assert.deepEqual([img.width, img.height], [PHONE.width * FAST, PHONE.height * FAST]);
  const differs = (p) => pixel(shown, ...p).reduce((s, v, i) => s + Math.abs(v - pixel(img, ...p)[i]), 0);
  assert.ok(differs(inside) > 60, `the save button is not in the picture (page ${pixel(shown, ...inside)}, file ${pixel(img, ...inside)})`);
  // Elsewhere the file is the screen, the right way up: on the painted stroke
  // and on the cover below it.
  for (const p of [[195, 260], cover])
    assert.ok(differs(p) < 30, `at ${p} the file shows ${pixel(img, ...p)}, the page ${pixel(shown, ...p)}`);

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
