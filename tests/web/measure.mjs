// Performance figures of the web build (not a test: nothing here passes or
// fails). Prints a Markdown report for web/README.md on stdout, progress on
// stderr.
//
//   node tests/web/measure.mjs [--runs 7] [--rub 10] [--soak 60] [--only size,visit,start,rub,idle,list,soak]
//                              [--bench frame_bench.json] [--before folder] [--throttle 4]
//
// - size: every file of the site as served, gzip and brotli;
// - visit: every byte the server sent for a first visit, the service worker's
//   offline copy included, against the site's size;
// - start: navigation to the first frame, cold (a fresh browser, nothing
//   cached) and warm (the next visit in the same browser), for the game and,
//   in the same run and interleaved with it, for a minimal WebGL 2 page
//   (tests/web/minimal/): the page's own marker (set when its first frame's
//   work is done) and the first screencast frame in which its picture shows;
//   with --before, another build of the site (an older one) is loaded in the
//   same runs, in turn with the two, so both builds meet the same load;
//   with --before, rub also compares the two builds, in turn, RUNS rubs each;
// - rub: the game's own main-thread time per frame while two fingers rub;
// - idle: a frame with nothing moving (the slime at rest, no finger): WebGL
//   calls and main-thread time per frame;
// - list: a frame with the slime list open, 23 / 2,000 / 5,000 saved slimes,
//   from the desktop frame benchmark's JSON (scripts/web-measure runs it);
// - soak: memory while two fingers rub for a while.
// All at 390 x 844 CSS pixels, DPR 3, touch; the load average of the machine
// is given with each part. --throttle N slows every page's CPU N times
// (DevTools' Emulation.setCPUThrottlingRate, set before the page loads): a
// mid-range phone is about 4 times slower than this machine, and a throttled
// run leans less on what the other processes of a busy machine leave.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { Harness, SITE, TEST_SITE, PHONE, findChromium, frames, launchOptions, nextFrame, tapNamed } from './harness.mjs';
// SLIME_SERVE: another build's server module, to measure that build as it was served.
const { serve } = await import(process.env.SLIME_SERVE || '../../web/tools/serve.mjs');
import { decodePng } from '../../web/tools/png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const arg = (name, dflt) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : dflt;
};
const RUNS = Number(arg('runs', 7)), RUB_S = Number(arg('rub', 10)), SOAK_S = Number(arg('soak', 60));
const ONLY = new Set(String(arg('only', 'size,visit,start,rub,idle,list,soak')).split(','));
const BENCH = arg('bench', '');
const BEFORE = arg('before', '') && path.resolve(arg('before', ''));
const DPR = 3;
const THROTTLE = Number(arg('throttle', 1));
const throttled = THROTTLE > 1 ? `, CPU throttled ${THROTTLE} ×` : '';
const throttle = (cdp) => THROTTLE > 1 ? cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE }) : null;

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const kib = (n) => (n / 1024).toFixed(1);
const load = () => os.loadavg()[0].toFixed(1);
const ms = (v) => `${v.toFixed(0)} ms`;

const out = [];
const say = (line = '') => { out.push(line); console.error(line); };

// ---- machine ----
const cpu = os.cpus()[0]?.model || 'unknown CPU';
let chromiumVersion = '';
try { chromiumVersion = execFileSync(findChromium(), ['--version'], { encoding: 'utf8' }).trim(); } catch { /* shown as empty */ }
say(`Machine: ${cpu}, ${os.cpus().length} cores, ${(os.totalmem() / 2 ** 30).toFixed(0)} GiB, ${os.type()} ${os.release()}, ` +
    `load average ${load()} at the start; ${chromiumVersion || 'Chromium'} headless, WebGL 2 on SwiftShader (software); ` +
    `phone context ${PHONE.width} x ${PHONE.height} CSS px at DPR ${DPR}, touch; ${new Date().toISOString().slice(0, 10)}.`);

// The site's files: the build's .gz and .br copies are the same files.
const siteFiles = fs.readdirSync(SITE).filter((f) => !/\.(gz|br)$/.test(f)).sort();
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.svg']);
const sizes = {};
for (const f of siteFiles) {
  const buf = fs.readFileSync(path.join(SITE, f));
  const packs = compressible.has(path.extname(f));
  sizes[f] = {
    raw: buf.length,
    gzip: packs ? zlib.gzipSync(buf, { level: 9 }).length : buf.length,
    br: packs ? zlib.brotliCompressSync(buf, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length : buf.length,
  };
}
const total = (k) => Object.values(sizes).reduce((s, v) => s + v[k], 0);
const kind = (f) => f.endsWith('.wasm') ? 'wasm' : f.endsWith('.data') ? 'fonts (data)' : /\.(png|webp|svg)$/.test(f) ? 'icons'
  : f.endsWith('.js') && !f.startsWith('sw') ? 'js' : 'page, manifest, worker';

if (ONLY.has('size')) {
  say();
  say('### Size');
  say();
  say('| file | bytes | gzip -9 | brotli 11 |');
  say('|---|---:|---:|---:|');
  for (const f of siteFiles) say(`| ${f} | ${sizes[f].raw} | ${sizes[f].gzip} | ${sizes[f].br} |`);
  say(`| **whole site** | ${total('raw')} | **${total('gzip')}** (${kib(total('gzip'))} KiB) | **${total('br')}** (${kib(total('br'))} KiB) |`);
  say();
  const groups = {};
  for (const f of siteFiles) {
    const g = (groups[kind(f)] ||= { gzip: 0, br: 0 });
    g.gzip += sizes[f].gzip;
    g.br += sizes[f].br;
  }
  say('By kind, gzip / brotli: ' + Object.entries(groups).map(([k, g]) => `${k} ${kib(g.gzip)} / ${kib(g.br)} KiB`).join('; ') + '.');
}

// ---- a load, timed: the page's marker and the first frame that shows its picture ----

// Screencast frames are a third of the CSS size: enough to see what shows.
const SHOT = { maxWidth: Math.round(PHONE.width / 3), maxHeight: Math.round(PHONE.height / 3) };

// The first frame in which the picture of the settled page shows, judged on
// the upper part of the screen (the game's home screen reveals its buttons
// below later on): of the pixels that tell the picture before the page drew
// (the last frame before its marker, or a blank page) from the one it
// settles on, 90 % must have turned.
function visibleAt(shots, marker) {
  const decoded = shots.map((s) => ({ t: s.t, img: decodePng(Buffer.from(s.data, 'base64')) }));
  const ref = decoded[decoded.length - 1].img;
  const beforeIdx = decoded.findLastIndex((d) => d.t < marker);
  const before = beforeIdx >= 0 ? decoded[beforeIdx].img : null;
  const px = (img, i) => img ? [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]] : [255, 255, 255];
  const dist = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
  const rows = Math.floor(ref.height * 0.55), telling = [];
  for (let y = 0; y < rows; ++y)
    for (let x = 0; x < ref.width; ++x) {
      const i = (y * ref.width + x) * 4;
      if (dist(px(before, i), px(ref, i)) > 45) telling.push(i);
    }
  for (let k = Math.max(0, beforeIdx); k < decoded.length; ++k) {
    const img = decoded[k].img;
    if (img.width !== ref.width || img.height !== ref.height) continue;
    if (!telling.length) { if (decoded[k].t >= marker) return decoded[k].t; continue; }
    let turned = 0;
    for (const i of telling) {
      const p = px(img, i), dr = dist(p, px(ref, i));
      if (dr < 36 && dr < dist(p, px(before, i))) ++turned;
    }
    if (turned >= 0.9 * telling.length) return decoded[k].t;
  }
  return NaN;
}

async function timedLoad(context, url, markerName) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const shots = [];
  cdp.on('Page.screencastFrame', (f) => {
    shots.push({ wall: f.metadata.timestamp * 1000, data: f.data });
    cdp.send('Page.screencastFrameAck', { sessionId: f.sessionId }).catch(() => {});
  });
  await throttle(cdp);
  await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1, ...SHOT });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction((m) => window[m] !== undefined || document.getElementById('error')?.classList.contains('shown'),
                             markerName, { timeout: 30000 });
  await page.waitForTimeout(1500);
  await cdp.send('Page.stopScreencast');
  const [origin, marker, marks] = await page.evaluate((m) => [performance.timeOrigin, window[m],
    Object.fromEntries(performance.getEntriesByType('mark').map((e) => [e.name, e.startTime]))], markerName);
  if (marker === undefined) throw new Error(`${url}: the page shows an error`);
  for (const s of shots) s.t = s.wall - origin;
  const visible = visibleAt(shots.filter((s) => s.t > -1000), marker);
  return { page, marker, visible, marks };
}

const phoneContext = (browser, serviceWorkers) => browser.newContext({
  viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: DPR, isMobile: true, hasTouch: true,
  serviceWorkers,
});

const waitWorker = (page) => page.waitForFunction(async () => {
  const reg = await navigator.serviceWorker.ready;
  return !!reg.active && !!navigator.serviceWorker.controller;
}, null, { timeout: 30000 });

// ---- bytes of a first visit ----
if (ONLY.has('visit')) {
  const server = await serve(SITE, 0);
  const browser = await chromium.launch(launchOptions());
  try {
    const context = await phoneContext(browser, 'allow');
    const page = await context.newPage();
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.slimeFirstFrameAt !== undefined, null, { timeout: 30000 });
    await waitWorker(page);
    // Until nothing more is asked for: the worker's copy is complete.
    for (let n = -1; n !== server.requests.length;) {
      n = server.requests.length;
      await page.waitForTimeout(2000);
    }
    const encoding = server.requests.find((r) => r.encoding)?.encoding || 'gzip';
    const site = total(encoding === 'br' ? 'br' : 'gzip');
    const sent = server.sent();
    say();
    say(`### A first visit (load average ${load()})`);
    say();
    say(`The server sent ${sent} bytes (${kib(sent)} KiB, headers included) for a first visit until the service worker ` +
        `held every file: **${(sent / site).toFixed(2)} ×** the site's ${kib(site)} KiB (${encoding}, as served).`);
    say();
    const byPath = new Map();
    for (const r of server.requests) {
      const e = byPath.get(r.path) || { n: 0, full: 0, bytes: 0, notModified: 0 };
      e.n += 1;
      e.full += r.status === 200 ? 1 : 0;
      e.notModified += r.status === 304 ? 1 : 0;
      e.bytes += r.bytes;
      byPath.set(r.path, e);
    }
    say('| request | times asked | bodies sent | 304 | body bytes |');
    say('|---|---:|---:|---:|---:|');
    for (const [p, e] of byPath) say(`| ${p} | ${e.n} | ${e.full} | ${e.notModified} | ${e.bytes} |`);
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
}

// ---- start-up, side by side with the minimal page ----
if (ONLY.has('start')) {
  const game = await serve(SITE, 0);
  const before = BEFORE ? await serve(BEFORE, 0) : null;
  const minimal = await serve(path.join(here, 'minimal'), 0);
  const r = { game: { cold: [], warm: [] }, before: { cold: [], warm: [] }, minimal: { cold: [], warm: [] } };
  const loadAtStart = load();
  const pages = before ? ['game', 'before', 'minimal'] : ['game', 'minimal'];
  try {
    for (let i = 0; i < RUNS; ++i) {
      // Rotate which goes first, so none always meets a busier machine.
      const order = pages.map((_, k) => pages[(k + i) % pages.length]);
      for (const which of order) {
        const browser = await chromium.launch(launchOptions());
        try {
          const context = await phoneContext(browser, 'allow');
          const url = { game: game.url, before: before?.url, minimal: minimal.url }[which];
          const marker = which === 'minimal' ? 'firstFrameAt' : 'slimeFirstFrameAt';
          const cold = await timedLoad(context, url, marker);
          if (which !== 'minimal') await waitWorker(cold.page);
          await cold.page.close();
          const warm = await timedLoad(context, url, marker);
          await warm.page.close();
          r[which].cold.push(cold);
          r[which].warm.push(warm);
          console.error(`start ${i + 1}/${RUNS} ${which}: cold ${cold.marker.toFixed(0)} / ${cold.visible.toFixed(0)} ms, ` +
                        `warm ${warm.marker.toFixed(0)} / ${warm.visible.toFixed(0)} ms (load ${load()})`);
          await context.close();
        } finally {
          await browser.close();
        }
      }
    }
  } finally {
    await game.close();
    await before?.close();
    await minimal.close();
  }
  say();
  say(`### Start-up (load average ${loadAtStart} at the start, ${load()} at the end${throttled})`);
  say();
  say('Navigation start to the page\'s own first-frame marker, and to the first screencast frame showing its picture; ' +
      `median (min–max) of ${RUNS} runs each, the two pages interleaved. Cold: a fresh browser, nothing cached; ` +
      'warm: the next visit in the same browser (the game from its service worker, the minimal page from the HTTP cache).');
  say();
  if (before) {
    say(`The build before (${BEFORE}) was loaded in the same runs, in turn with the others.`);
    say();
    say('| | game | minimal WebGL 2 page | game / minimal (medians) | build before | before / minimal |');
    say('|---|---:|---:|---:|---:|---:|');
  } else {
    say('| | game | minimal WebGL 2 page | game / minimal (medians) |');
    say('|---|---:|---:|---:|');
  }
  const cell = (v) => `${ms(median(v))} (${Math.min(...v).toFixed(0)}–${Math.max(...v).toFixed(0)})`;
  for (const when of ['cold', 'warm'])
    for (const what of ['marker', 'visible']) {
      const g = r.game[when].map((x) => x[what]), m = r.minimal[when].map((x) => x[what]);
      const b = r.before[when].map((x) => x[what]);
      say(`| ${when}, ${what === 'marker' ? 'first-frame marker' : 'first visible pixels'} | ${cell(g)} | ${cell(m)} | ` +
          `**${(median(g) / median(m)).toFixed(2)} ×** |` +
          (before ? ` ${cell(b)} | ${(median(b) / median(m)).toFixed(2)} × |` : ''));
    }
  const names = ['slime:wasm', 'slime:runtime', 'slime:context', 'slime:scene', 'slime:pictures', 'slime:first-frame'];
  const seen = names.filter((n) => r.game.cold.every((x) => x.marks[n] !== undefined));
  const milestones = (runs) => names.filter((n) => runs.length && runs.every((x) => x.marks[n] !== undefined))
    .map((n) => `${n.slice(6)} ${ms(median(runs.map((x) => x.marks[n])))}`).join(', ');
  if (seen.length) {
    say();
    say('The game\'s cold start, milestones (medians): ' + milestones(r.game.cold) +
      (before ? `; the build before: ${milestones(r.before.cold)}` : '') +
      ' (wasm: compiled and instantiated; runtime: the data file too, main() starts; context: main() is done, ' +
      'the WebGL context and the first programs made; scene: every screen built; pictures: the pictures and ' +
      'labels the first frame shows made; first-frame: that frame drawn).');
  }
}

// ---- frames ----
const rubPath = (t) => {
  const A = [[140, 360], [250, 480]], B = [[190, 450], [200, 390]];
  return A.map(([x, y], k) => [x + (B[k][0] - x) * t, y + (B[k][1] - y) * t]);
};

async function openSimulator(h, page, touch) {
  await throttle(touch.cdp);
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await tapNamed(page, touch, 'Cell', 1);
  await page.waitForFunction(() => !window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')),
                             null, { timeout: 20000 });
  await frames(page, 30);
}

if (ONLY.has('rub') || ONLY.has('idle') || ONLY.has('soak')) {
  const h = await Harness.start({ args: ['--enable-precise-memory-info'] });
  try {
    const { context, page, touch } = await h.phone({ scale: DPR });
    await openSimulator(h, page, touch);
    let phase = 0;
    const rubFor = async (seconds, each) => {
      const end = Date.now() + seconds * 1000;
      while (Date.now() < end) {
        phase += 0.07;
        await touch.move(rubPath(0.5 + 0.5 * Math.sin(phase)));
        await nextFrame(page);
        if (each) await each();
      }
    };
    if (ONLY.has('rub')) {
      const loadAtStart = load();
      await touch.down(rubPath(0.5));
      await rubFor(2);
      const f0 = (await page.evaluate(() => { window.slime.resetStats(); return window.slime.stats(); })).frames;
      await rubFor(RUB_S);
      const rub = await page.evaluate(() => window.slime.stats());
      await touch.up();
      say();
      say(`### Frames while two fingers rub (load average ${loadAtStart} at the start, ${load()} at the end${throttled})`);
      say();
      say('| | main-thread time per frame p50 | p95 | max | frame interval p50 | p95 |');
      say('|---|---:|---:|---:|---:|---:|');
      say(`| two fingers rubbing the picked slime (${RUB_S} s, ${rub.frames - f0} frames) | **${rub.cpuMsP50.toFixed(2)} ms** | ` +
          `**${rub.cpuMsP95.toFixed(2)} ms** | ${rub.cpuMsMax.toFixed(2)} ms | ${rub.gapMsP50.toFixed(1)} ms | ${rub.gapMsP95.toFixed(1)} ms |`);
      say();
      say('Main-thread time: the game\'s whole frame in the animation frame callback (input, simulation, UI, mesh, ' +
          'WebGL calls); the interval is the software renderer\'s pace here, not a phone GPU\'s.');
    }
    if (ONLY.has('soak') && SOAK_S > 0) {
      const samples = [];
      const sample = async () => samples.push(await page.evaluate(() => ({
        ...window.slime.stats(), js: performance.memory ? performance.memory.usedJSHeapSize : 0,
      })));
      await touch.down(rubPath(0.5));
      await sample();
      let next = Date.now() + 5000;
      await rubFor(SOAK_S, async () => { if (Date.now() >= next) { next += 5000; await sample(); } });
      await sample();
      await touch.up();
      const first = samples[1] || samples[0], last = samples[samples.length - 1];
      say();
      say(`### Memory during a ${SOAK_S} s two-finger rub (${last.frames - samples[0].frames} frames, sampled every 5 s; load average ${load()})`);
      say();
      say('| | after 5 s | end | max |');
      say('|---|---:|---:|---:|');
      const mem = (name, k) => say(`| ${name} | ${first[k]} | ${last[k]} | ${Math.max(...samples.slice(1).map((s) => s[k]))} |`);
      mem('wasm memory (bytes)', 'heapBytes');
      mem('in use by malloc (bytes)', 'mallocBytes');
      mem('JS heap (bytes)', 'js');
    }
    await context.close();

    if (ONLY.has('idle')) {
      // A page of its own: every WebGL call is counted.
      const idle = await h.phone({ scale: DPR });
      await idle.page.addInitScript(() => {
        window.glCalls = 0;
        const P = WebGL2RenderingContext.prototype;
        for (const k of Object.getOwnPropertyNames(P)) {
          const d = Object.getOwnPropertyDescriptor(P, k);
          if (typeof d.value !== 'function' || k === 'constructor') continue;
          const f = d.value;
          P[k] = function () { ++window.glCalls; return f.apply(this, arguments); };
        }
      });
      await openSimulator(h, idle.page, idle.touch);
      const loadAtStart = load();
      // The picked slime settles within seconds of the pick.
      await idle.page.waitForTimeout(8000);
      const s = await idle.page.evaluate(async () => {
        window.slime.resetStats();
        const f0 = window.slime.stats(), g0 = window.glCalls;
        await new Promise((r) => setTimeout(r, 4000));
        const f1 = window.slime.stats();
        return { ...f1, steps: f1.frames - f0.frames, drawnFrames: (f1.drawn ?? f1.frames) - (f0.drawn ?? f0.frames), gl: window.glCalls - g0 };
      });
      say();
      say(`### A frame with nothing moving (load average ${loadAtStart}${throttled})`);
      say();
      say('The picked slime, 8 s after the pick, no finger, for 4 s:');
      say();
      say('| frames stepped | frames drawn | WebGL calls per frame | main-thread time per frame p50 | p95 | mean |');
      say('|---:|---:|---:|---:|---:|---:|');
      say(`| ${s.steps} | ${s.drawnFrames} | **${(s.gl / Math.max(1, s.steps)).toFixed(1)}** | **${s.cpuMsP50.toFixed(3)} ms** | ` +
          `${s.cpuMsP95.toFixed(3)} ms | ${s.cpuMsMean !== undefined ? s.cpuMsMean.toFixed(3) + ' ms' : ''} |`);
      say();
      say('The page\'s clock counts in steps of 0.1 ms; the mean over the frames is finer.');
      await idle.context.close();
    }
  } finally {
    await h.stop();
  }
}

// ---- rubbing, this build and the one before, side by side ----
// One rub gives one p50 and one p95; the machine's load drifts over minutes,
// so the two builds take turns, RUNS rubs each, each in a fresh page.
if (ONLY.has('rub') && BEFORE) {
  const builds = { game: await Harness.start(), before: await Harness.start({ site: BEFORE }) };
  const r = { game: [], before: [] };
  const loadAtStart = load();
  try {
    for (let k = 0; k < RUNS; ++k) {
      for (const which of k % 2 ? ['before', 'game'] : ['game', 'before']) {
        const h = builds[which];
        const { context, page, touch } = await h.phone({ scale: DPR });
        await openSimulator(h, page, touch);
        let phase = 0;
        const rubFor = async (seconds) => {
          const end = Date.now() + seconds * 1000;
          while (Date.now() < end) {
            phase += 0.07;
            await touch.move(rubPath(0.5 + 0.5 * Math.sin(phase)));
            await nextFrame(page);
          }
        };
        await touch.down(rubPath(0.5));
        await rubFor(2);
        await page.evaluate(() => window.slime.resetStats());
        await rubFor(RUB_S);
        r[which].push(await page.evaluate(() => window.slime.stats()));
        await touch.up();
        await context.close();
        console.error(`rub ${k + 1}/${RUNS} ${which}: p50 ${r[which].at(-1).cpuMsP50.toFixed(2)} ms`);
      }
    }
  } finally {
    await builds.game.stop();
    await builds.before.stop();
  }
  const cell = (v) => `${median(v).toFixed(2)} ms (${Math.min(...v).toFixed(2)}–${Math.max(...v).toFixed(2)})`;
  say();
  say(`### Rubbing, this build and the one before (load average ${loadAtStart} at the start, ${load()} at the end${throttled})`);
  say();
  say(`Main-thread time per frame, two fingers rubbing the picked slime for ${RUB_S} s; median (min–max) of the ` +
      `${RUNS} rubs' p50 and p95, the builds in turn. The build before: ${BEFORE}.`);
  say();
  say('| | p50 | p95 |');
  say('|---|---:|---:|');
  for (const which of ['game', 'before']) {
    say(`| ${which === 'game' ? 'this build' : 'build before'} | ${cell(r[which].map((s) => s.cpuMsP50))} | ` +
        `${cell(r[which].map((s) => s.cpuMsP95))} |`);
  }
  const ratio = (what) => (median(r.game.map((s) => s[what])) / median(r.before.map((s) => s[what]))).toFixed(2);
  say(`| this / before (medians) | ${ratio('cpuMsP50')} × | ${ratio('cpuMsP95')} × |`);
}

// ---- the list, from the desktop benchmark ----
if (ONLY.has('list') && BENCH && fs.existsSync(BENCH)) {
  const j = JSON.parse(fs.readFileSync(BENCH, 'utf8'));
  const pick = (name, agg) => j.benchmarks.find((b) => b.run_name === name && b.aggregate_name === agg);
  const toMs = (b, k) => b[k] * ({ ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit]);
  say();
  say(`### A frame with the slime list open (desktop, \`bench/frame_bench\`, load average ${j.context.load_avg?.[0]?.toFixed(1) ?? '?'})`);
  say();
  say('| saved slimes | CPU per frame, median | min | wall time, median | vs. 23 slimes (CPU) |');
  say('|---:|---:|---:|---:|---:|');
  const base = pick('BM_List/gl:0/slimes:23/real_time', 'median');
  for (const n of [23, 2000, 5000]) {
    const name = `BM_List/gl:0/slimes:${n}/real_time`;
    const med = pick(name, 'median'), min = pick(name, 'min');
    if (!med) continue;
    say(`| ${n} | **${toMs(med, 'cpu_time').toFixed(3)} ms** | ${min ? toMs(min, 'cpu_time').toFixed(3) + ' ms' : ''} | ` +
        `${toMs(med, 'real_time').toFixed(3)} ms | ${base ? '+' + (toMs(med, 'cpu_time') - toMs(base, 'cpu_time')).toFixed(3) + ' ms' : ''} |`);
  }
  say();
  say('Input, scene update and the UI\'s draw list without a renderer, at 1080 x 1920; medians and minima of the ' +
      'benchmark\'s repetitions (CPU time of the thread; wall time counts the other work on the machine too).');
}

process.stdout.write(out.join('\n') + '\n');
