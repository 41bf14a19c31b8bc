// The platform calls the game makes of the browser: a store page in a new tab
// that cannot reach the game, and a picture handed to the player as a download.
import fs from 'node:fs';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, PHONE } from './harness.mjs';
import { decodePng } from '../../web/tools/png.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

test('opening a store page opens a new tab with noopener', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  await h.open(page);
  // The address is ours, on loopback: nothing leaves the machine.
  const target = h.url + 'manifest.webmanifest?store';
  const [tab] = await Promise.all([context.waitForEvent('page'), page.evaluate((u) => window.slime.openUrl(u), target)]);
  await tab.waitForLoadState();
  assert.equal(tab.url(), target);
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab has no handle on the game');
  await context.close();
});

test('addresses other than http and https are refused', async () => {
  const { context, page, log } = await h.phone({ scale: FAST });
  await h.open(page);
  let opened = false;
  context.on('page', () => { opened = true; });
  assert.equal(await page.evaluate(() => window.slime.openUrl('javascript:alert(1)')), false);
  assert.equal(await page.evaluate(() => window.slime.openUrl('file:///etc/passwd')), false);
  await page.waitForTimeout(200);
  assert.equal(opened, false);
  assert.ok(log.some((l) => l.startsWith('system: refused')));
  await context.close();
});

test('a captured frame downloads as a PNG of the canvas', async () => {
  const { context, page } = await h.phone({ scale: FAST, context: { acceptDownloads: true } });
  await h.open(page);
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.evaluate(() => window.slime.savePicture('../my slime!.png'))]);
  assert.equal(download.suggestedFilename(), 'myslime.png', 'folders and odd characters removed');
  const img = decodePng(fs.readFileSync(await download.path()));
  assert.deepEqual([img.width, img.height], [PHONE.width * FAST, PHONE.height * FAST]);
  await context.close();
});
