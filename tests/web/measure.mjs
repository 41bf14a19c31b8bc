// Performance figures of the web build (not a test: nothing here passes or
// fails). Prints a Markdown report for web/README.md.
//
//   node tests/web/measure.mjs [--runs 7] [--rub 10] [--soak 60]
//
// - transfer: each file of the site as served (gzip where it compresses) and
//   the total the browser fetched on a cold load;
// - first frame: navigation start to the game's first drawn frame, cold
//   (fresh context, empty caches) and warm (second load, from the service
//   worker), median of several runs;
// - rub: game frame times while two fingers rub the slime (the simulator,
//   after Play and a tap on the first saved slime);
// - soak: memory while two fingers rub for a minute (wasm heap, bytes in
//   malloc, JS heap).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { Harness, SITE, PHONE, findChromium, frames, nextFrame, tapNamed } from './harness.mjs';

const arg = (name, dflt) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? Number(process.argv[i + 1]) : dflt;
};
const RUNS = arg('runs', 7), RUB_S = arg('rub', 10), SOAK_S = arg('soak', 60);
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(1);

const out = [];
const say = (line = '') => { out.push(line); console.error(line); };

// ---- machine ----
const cpu = os.cpus()[0]?.model || 'unknown CPU';
let chromiumVersion = '';
try { chromiumVersion = execFileSync(findChromium(), ['--version'], { encoding: 'utf8' }).trim(); } catch { /* shown as empty */ }
say(`Machine: ${cpu}, ${os.cpus().length} cores, ${(os.totalmem() / 2 ** 30).toFixed(0)} GiB, ${os.type()} ${os.release()}, ` +
    `load average ${os.loadavg()[0].toFixed(1)} at the start; ` +
    `${chromiumVersion || 'Chromium'} headless, WebGL 2 on SwiftShader (software); ` +
    `phone context ${PHONE.width} x ${PHONE.height} CSS px at DPR ${PHONE.scale}; ${new Date().toISOString().slice(0, 10)}.`);
say();

// ---- transfer sizes ----
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.svg']);
say('| file | bytes | served (gzip -9 where it compresses) |');
say('|---|---:|---:|');
let raw = 0, served = 0, pageTotal = 0;
const pageFiles = new Set(['index.html', 'slime.js', 'slime.wasm', 'slime.data', 'icon.svg']);
for (const f of fs.readdirSync(SITE).sort()) {
  const buf = fs.readFileSync(path.join(SITE, f));
  const z = compressible.has(path.extname(f)) ? zlib.gzipSync(buf, { level: 9 }).length : buf.length;
  raw += buf.length;
  served += z;
  if (pageFiles.has(f)) pageTotal += z;
  say(`| ${f} | ${buf.length} | ${z} |`);
}
say(`| **all files** | ${raw} | **${served}** (${kb(served)} KiB) |`);
say();
say(`What a first visit needs before it plays (page, loader, wasm, data, icon): ${kb(pageTotal)} KiB gzip; ` +
    `the service worker then fetches the rest for offline play.`);

const h = await Harness.start({ args: ['--enable-precise-memory-info'] });
try {
  // ---- first frame, cold ----
  const cold = [], bytes = [];
  for (let i = 0; i < RUNS; ++i) {
    const { context, page } = await h.phone();
    await h.open(page);
    cold.push(await page.evaluate(() => window.slimeFirstFrameAt));
    bytes.push(await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
      .reduce((s, e) => s + (e.transferSize || 0), 0)));
    await context.close();
  }
  // ---- first frame, warm (service worker) ----
  const warm = [];
  {
    const { context, page } = await h.phone({ serviceWorkers: 'allow' });
    await h.open(page);
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active && !!navigator.serviceWorker.controller);
    await page.close();
    // A new tab each time, as a player's next visit would be (a reload would
    // also time the teardown of the page it replaces).
    for (let i = 0; i < RUNS; ++i) {
      const next = await context.newPage();
      await h.open(next);
      warm.push(await next.evaluate(() => window.slimeFirstFrameAt));
      assert(await next.evaluate(() => !!navigator.serviceWorker.controller), 'served by the service worker');
      await next.close();
    }
    await context.close();
  }
  say();
  say(`Cold load transferred ${kb(median(bytes))} KiB (browser's count, headers included).`);
  say();
  say('| navigation to first drawn frame | median | min | max | runs |');
  say('|---|---:|---:|---:|---:|');
  const row = (name, v) => say(`| ${name} | ${median(v).toFixed(0)} ms | ${Math.min(...v).toFixed(0)} ms | ${Math.max(...v).toFixed(0)} ms | ${v.length} |`);
  row('cold (empty cache, loopback server)', cold);
  row('warm (second visit, service worker)', warm);

  // ---- rubbing: in the simulator, on the first saved slime ----
  const { context, page, touch } = await h.phone();
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await tapNamed(page, touch, 'Cell', 1);
  await page.waitForFunction(() => !window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')));
  await frames(page, 30);
  const A = [[140, 360], [250, 480]], B = [[190, 450], [200, 390]];
  const at = (t) => A.map(([x, y], k) => [x + (B[k][0] - x) * t, y + (B[k][1] - y) * t]);
  let phase = 0;
  const rubFor = async (seconds, each) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      phase += 0.07;
      await touch.move(at(0.5 + 0.5 * Math.sin(phase)));
      await nextFrame(page);
      if (each) await each();
    }
  };
  const idle = await page.evaluate(async () => {
    await new Promise((r) => setTimeout(r, 1000));
    window.slime.resetStats();
    await new Promise((r) => setTimeout(r, 3000));
    return window.slime.stats();
  });
  await touch.down(at(0.5));
  await rubFor(2);
  const f0 = (await page.evaluate(() => { window.slime.resetStats(); return window.slime.stats(); })).frames;
  await rubFor(RUB_S);
  const rub = await page.evaluate(() => window.slime.stats());
  say();
  say('| game frames | interval p50 | interval p95 | frame CPU p50 | frame CPU p95 | frame CPU max |');
  say('|---|---:|---:|---:|---:|---:|');
  const fr = (name, s) => say(`| ${name} | ${s.gapMsP50.toFixed(1)} ms | ${s.gapMsP95.toFixed(1)} ms | ${s.cpuMsP50.toFixed(2)} ms | ${s.cpuMsP95.toFixed(2)} ms | ${s.cpuMsMax.toFixed(2)} ms |`);
  fr('untouched (3 s)', idle);
  fr(`two fingers rubbing (${RUB_S} s, ${rub.frames - f0} frames)`, rub);
  say('');
  say('Interval: time between two frames of the game (the browser\'s animation frame, here bound by software ' +
      'rendering of the 780 x 1688 canvas); frame CPU: time spent in the game\'s frame (input, simulation, ' +
      'mesh, GL calls), the part a phone\'s CPU pays.');

  // ---- soak ----
  const samples = [];
  const sample = async () => samples.push(await page.evaluate(() => ({
    t: performance.now(), ...window.slime.stats(), js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  })));
  await sample();
  let next = Date.now() + 5000;
  await rubFor(SOAK_S, async () => { if (Date.now() >= next) { next += 5000; await sample(); } });
  await sample();
  await touch.up();
  await context.close();
  const first = samples[1] || samples[0], last = samples[samples.length - 1];
  say();
  say(`Memory during a ${SOAK_S} s two-finger rub (${last.frames - samples[0].frames} frames), sampled every 5 s:`);
  say();
  say('| | after 5 s | end | max |');
  say('|---|---:|---:|---:|');
  const mem = (name, k) => say(`| ${name} | ${first[k]} | ${last[k]} | ${Math.max(...samples.slice(1).map((s) => s[k]))} |`);
  mem('wasm memory (bytes)', 'heapBytes');
  mem('in use by malloc (bytes)', 'mallocBytes');
  mem('JS heap (bytes)', 'js');
} finally {
  await h.stop();
}
process.stdout.write(out.join('\n') + '\n');
