// What keeps the page quick, checked where a timing cannot lie: start-up
// asks the GPU nothing it would have to wait for, a frame with nothing
// moving makes no WebGL call at all, and a first visit downloads each file
// once, the service worker's offline copy included.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, background, frames, nextFrame, shareUnlike, tapNamed } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// Counts every WebGL 2 call the page makes, by name; notes when programs
// were first asked about, and how many.
function countWebGl(page) {
  return page.addInitScript(() => {
    const counts = window.webglCalls = {};
    const asked = new Set();
    window.programsAsked = { count: 0, first: Infinity };
    const P = WebGL2RenderingContext.prototype;
    for (const k of Object.getOwnPropertyNames(P)) {
      const d = Object.getOwnPropertyDescriptor(P, k);
      if (typeof d.value !== 'function' || k === 'constructor') continue;
      const f = d.value;
      P[k] = function () {
        counts[k] = (counts[k] || 0) + 1;
        if (k === 'getProgramParameter' && !asked.has(arguments[0])) {
          asked.add(arguments[0]);
          window.programsAsked.count = asked.size;
          window.programsAsked.first = Math.min(window.programsAsked.first, performance.now());
        }
        return f.apply(this, arguments);
      };
    }
  });
}
const total = (counts) => Object.values(counts).reduce((s, n) => s + n, 0);

test('start-up and play ask the GPU nothing they would wait for', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await countWebGl(page);
  await h.open(page);
  await frames(page, 10);
  await touch.drag([[150, 400], [250, 500]], [[180, 460], [220, 440]], { steps: 6 });
  await frames(page, 5);
  const c = await page.evaluate(() => window.webglCalls);
  for (const waits of ['getError', 'checkFramebufferStatus', 'getShaderParameter', 'readPixels', 'finish'])
    assert.equal(c[waits] || 0, 0, `${waits} is never called`);
  // The programs are asked about once the scene is built, by when the driver
  // has long compiled them; one question per program (the browser keeps the
  // answers for the further ones).
  const asked = await page.evaluate(() => ({
    ...window.programsAsked, scene: performance.getEntriesByName('slime:scene')[0]?.startTime,
  }));
  assert.ok(asked.count >= 1 && asked.count <= 5, `${asked.count} programs asked about`);
  assert.ok(asked.first > asked.scene, 'not before the scene is built');
  assert.ok(c.drawElements > 0, 'and the game did draw');
  await context.close();
});

test('a frame with nothing moving makes no WebGL call; a touch draws again', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await countWebGl(page);
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await tapNamed(page, touch, 'Cell', 1);
  await page.waitForFunction(() => !window.slime.dump().objects.some((o) => o.path.endsWith('SlimeMenu/ListCard')),
                             null, { timeout: 10000 });
  // The picked slime settles within a few seconds; until then it moves.
  await page.waitForFunction(async () => {
    const before = window.slime.stats().drawn;
    await new Promise((r) => setTimeout(r, 500));
    return window.slime.stats().drawn === before;
  }, null, { timeout: 20000, polling: 100 });
  const still = await page.evaluate(async () => {
    const s0 = window.slime.stats(), c0 = Object.values(window.webglCalls).reduce((s, n) => s + n, 0);
    await new Promise((r) => setTimeout(r, 1000));
    const s1 = window.slime.stats(), c1 = Object.values(window.webglCalls).reduce((s, n) => s + n, 0);
    return { stepped: s1.frames - s0.frames, drawn: s1.drawn - s0.drawn, calls: c1 - c0 };
  });
  assert.ok(still.stepped >= 20, `the game went on stepping (${still.stepped} frames)`);
  assert.equal(still.drawn, 0);
  assert.equal(still.calls, 0, 'not one WebGL call');

  const before = total(await page.evaluate(() => window.webglCalls));
  await touch.down([[200, 420]]);
  await nextFrame(page);
  await touch.move([[230, 460]]);
  await frames(page, 3);
  await touch.up();
  assert.ok(total(await page.evaluate(() => window.webglCalls)) > before, 'a finger on the slime draws');
  await context.close();
});

test('the pulsing home screen draws again only around what moves', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  await h.open(page, 'seed=1');
  // The buttons pop in, then the Level button pulses for good.
  await page.waitForFunction(() => window.slime.find('LevelBtn', 1).why === undefined, null, { timeout: 10000 });
  await page.waitForTimeout(1500);
  const r0 = await page.evaluate(() => window.slime.render());
  await frames(page, 60);
  const r1 = await page.evaluate(() => window.slime.render());
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  // The buttons breathe in whole pixels: a frame is drawn when an outline
  // moved by one, the others look alike and are not drawn at all.
  assert.ok(r1.drawn - r0.drawn >= 3, `frames were drawn (${r1.drawn - r0.drawn})`);
  assert.ok(r1.skipped - r0.skipped >= 20, `frames between the steps were not drawn (${r1.skipped - r0.skipped})`);
  assert.ok(r1.partial - r0.partial >= r1.drawn - r0.drawn - 1, 'all but at most one of them in part');
  assert.ok(r1.damagedPixels < canvas[0] * canvas[1] / 4, `${r1.damagedPixels} of ${canvas[0] * canvas[1]} pixels drawn again`);
  assert.ok(r1.drawCalls <= 12, `${r1.drawCalls} draw calls`);
  // The canvas, drawn in part frame after frame, still shows the home
  // screen (that a part drawn again gives a whole frame's very pixels is
  // tests/render's to show).
  const shot = await h.shot(page);
  const bg = background(shot);
  assert.ok(shareUnlike(shot, bg, 24, [0, 0, shot.width, Math.floor(shot.height * 0.4)]) > 0.5, 'the home screen shows');
  await context.close();
});

test('a first visit downloads every file once, the offline copy included', async () => {
  const { context, page } = await h.phone({ scale: FAST, serviceWorkers: 'allow' });
  const from = h.server.requests.length;
  await h.open(page);
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.ready;
    return !!reg.active && !!navigator.serviceWorker.controller;
  }, null, { timeout: 20000 });
  // Until nothing more is asked for.
  for (let n = -1; n !== h.server.requests.length;) {
    n = h.server.requests.length;
    await page.waitForTimeout(1000);
  }
  const bodies = new Map();
  for (const r of h.server.requests.slice(from))
    if (r.status === 200) bodies.set(r.path, (bodies.get(r.path) || 0) + 1);
  for (const [path, n] of bodies) assert.equal(n, 1, `${path} was sent ${n} times`);
  assert.ok([...bodies.keys()].some((p) => p.endsWith('.wasm')), 'the game was among them');
  await context.close();
});
