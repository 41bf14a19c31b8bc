// The worker that makes the game's pictures and sounds beside the page
// (web/maker.js): the page asks it for what the first frame shows and for
// everything made late, what it sends back looks as what the page would
// have made itself, and it is let go once all is made. A worker that fails or never answers costs the game
// nothing but the time it waited.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, background, shareUnlike } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// What the page asks of the worker, by path, and whether it let it go.
const recordAsks = (page) => page.addInitScript(() => {
  window.askedOfMaker = [];
  window.makerStopped = false;
  const post = Worker.prototype.postMessage, terminate = Worker.prototype.terminate;
  Worker.prototype.postMessage = function (m) {
    if (m && m.path) window.askedOfMaker.push(m.path);
    return post.apply(this, arguments);
  };
  Worker.prototype.terminate = function () {
    window.makerStopped = true;
    return terminate.apply(this, arguments);
  };
});

// The home screen's top (coins, title) once the late pictures are made: the
// title is drawn at its full width by then, from whichever maker.
async function homeTop(page) {
  await h.open(page);
  await frames(page, 10);
  await page.waitForTimeout(2500);
  const img = await h.shot(page);
  const rows = Math.floor(img.height * 0.25);
  return { width: img.width, height: rows, rgba: img.rgba.subarray(0, rows * img.width * 4) };
}

test('the worker makes the first frame\'s pictures and the late ones, as the page would', async () => {
  const withMaker = await h.phone({ scale: FAST });
  await recordAsks(withMaker.page);
  const made = await homeTop(withMaker.page);
  const asked = await withMaker.page.evaluate(() => window.askedOfMaker);
  // (The ambiences and squishes are made while they play, not asked of it.)
  for (const path of ['Textures/1', 'Sprites/ui/title', 'Sprites/ui/button', 'Textures/effect0', 'Sounds/click'])
    assert.ok(asked.includes(path), `${path} asked of the worker (asked: ${asked.filter((p) => !p.startsWith('Sprites/ui/')).join(', ')})`);
  // The title twice: the first frame's draft, then at full width.
  assert.equal(asked.filter((p) => p === 'Sprites/ui/title').length, 2);
  // Everything made, the worker (a second module's memory) is let go.
  assert.ok(await withMaker.page.evaluate(() => window.makerStopped), 'the worker stopped once all is made');
  assert.deepEqual(withMaker.errors, []);

  const without = await h.phone({ scale: FAST });
  await without.page.addInitScript(() => { delete window.Worker; });
  const own = await homeTop(without.page);
  let off = 0;
  for (let i = 0; i < made.rgba.length; i += 4)
    if (Math.abs(made.rgba[i] - own.rgba[i]) + Math.abs(made.rgba[i + 1] - own.rgba[i + 1]) +
        Math.abs(made.rgba[i + 2] - own.rgba[i + 2]) > 24) ++off;
  assert.ok(off / (made.rgba.length / 4) < 0.002, `${off} pixels of the title's part differ`);
  await withMaker.context.close();
  await without.context.close();
});

test('a worker that fails or never answers: the game makes its own pictures', async () => {
  for (const [what, stub] of [
    ['fails', () => {
      const Real = Worker;
      window.Worker = function (url) {
        const w = new Real(url);
        // Its instance cannot start: the module it is handed is no module.
        const post = w.postMessage.bind(w);
        w.postMessage = (m) => post(m && m.module ? { ...m, module: 'not a module' } : m);
        return w;
      };
    }],
    ['never answers', () => {
      window.Worker = function () { return { postMessage() {}, terminate() {} }; };
    }],
  ]) {
    const { context, page, log, errors } = await h.phone({ scale: FAST });
    await page.addInitScript(stub);
    await h.open(page);
    await frames(page, 5);
    const img = await h.shot(page);
    assert.ok(shareUnlike(img, background(img)) > 0.05, `${what}: the game draws`);
    assert.deepEqual(errors, [], what);
    if (what === 'fails') assert.ok(log.some((l) => l.startsWith('maker: ')), `${what}: said in the console`);
    await context.close();
  }
});
