import { FAST, Harness, frames, tapNamed } from './harness.mjs';
const h = await Harness.start();
const out = [];
async function stats(page) { return JSON.parse(await page.evaluate(() => window.slime.stats ? JSON.stringify(window.slime.stats()) : Module.ccall('slime_debug_stats', 'string', [], []))); }
async function reset(page) { await page.evaluate(() => Module.ccall('slime_debug_stats_reset', null, [], [])); }
for (let rep = 0; rep < 2; ++rep) {
  const { context, page, touch } = await h.phone({ scale: FAST });
  const cdp = await context.newCDPSession(page);
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await tapNamed(page, touch, 'Cell', 1);
  await frames(page, 30);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  // rubbing
  await reset(page);
  let y = 380, dir = 1;
  await touch.down([[195, y]]);
  for (let i = 0; i < 150; ++i) { y += dir * 6; if (Math.abs(y - 430) > 120) dir = -dir; await touch.move([[195, y]]); }
  const rub = await stats(page);
  await touch.up();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await frames(page, 60);
  await tapNamed(page, touch, 'MenuBtn');
  await frames(page, 30);
  await tapNamed(page, touch, 'SoundBtn');
  await frames(page, 30);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await reset(page); await page.waitForTimeout(3000);
  const quiet = await stats(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await tapNamed(page, touch, 'RainBtn');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.waitForTimeout(500);
  await reset(page); await page.waitForTimeout(3000);
  const rain = await stats(page);
  out.push({ rub: [rub.cpuMsP50, rub.cpuMsMean, rub.frames], quiet: [quiet.cpuMsP50, quiet.cpuMsMean], rain: [rain.cpuMsP50, rain.cpuMsMean] });
  await context.close();
}
console.log(process.env.WEB_SITE || 'this', JSON.stringify(out));
await h.stop();
