// Pictures of the page on a phone for a person to look at (not a test):
// loading screen, home screen, the slime list, a slime being rubbed.
//
//   node tests/web/screenshots.mjs [out folder, default build/web/screenshots] [--scale 3]
//
// --scale: device pixels per CSS pixel (default the phone's 2).
import fs from 'node:fs';
import path from 'node:path';
import { Harness, PHONE, frames, tapNamed } from './harness.mjs';

const args = process.argv.slice(2);
const at = args.indexOf('--scale');
const scale = at >= 0 ? Number(args.splice(at, 2)[1]) : PHONE.scale;
const out = path.resolve(args[0] || 'build/web/screenshots');
fs.mkdirSync(out, { recursive: true });
const h = await Harness.start();
try {
  const { context, page, touch } = await h.phone({ scale });
  let release;
  const held = new Promise((r) => { release = r; });
  await page.route('**/slime.*.data', async (route) => { await held; await route.continue(); });
  await page.goto(h.url);
  await page.waitForFunction(() => +document.getElementById('loader').getAttribute('aria-valuenow') > 0);
  await page.screenshot({ path: path.join(out, '1-loading.png') });
  release();
  await page.waitForFunction(() => window.slimeFirstFrameAt !== undefined);
  await frames(page, 60);
  await page.screenshot({ path: path.join(out, '2-home.png') });
  await tapNamed(page, touch, 'SlimeBtn');
  await frames(page, 45);
  await page.screenshot({ path: path.join(out, '3-slime-list.png') });
  await tapNamed(page, touch, 'Cell', 1);
  await frames(page, 45);
  await page.screenshot({ path: path.join(out, '4-slime.png') });
  await touch.drag([[140, 330], [250, 470]], [[195, 430], [205, 360]], { steps: 12, release: false });
  await page.screenshot({ path: path.join(out, '5-two-fingers.png') });
  await touch.up();
  await context.close();
  console.log(`screenshots in ${out}`);
} finally {
  await h.stop();
}
