// The page loads on a phone, sizes its canvas to the screen's pixels, draws,
// and maps touches and the mouse to the game's fingers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, PHONE, SITE, background, pixel, shareUnlike, frames, nextFrame } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

test('the page loads, hides its loading screen and draws the game', async () => {
  const { context, page, errors, log } = await h.phone();
  await h.open(page);
  await frames(page, 5);
  const state = await page.evaluate(() => ({
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    loaderGone: document.getElementById('loader').classList.contains('done'),
    scrollable: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
    touchAction: getComputedStyle(document.body).touchAction,
    userSelect: getComputedStyle(document.body).userSelect,
  }));
  assert.deepEqual(state.canvas, [PHONE.width * PHONE.scale, PHONE.height * PHONE.scale], 'canvas = viewport x DPR');
  assert.ok(state.loaderGone, 'loading screen hidden after the first frame');
  assert.equal(state.scrollable, false, 'nothing to scroll');
  assert.equal(state.touchAction, 'none');
  assert.equal(state.userSelect, 'none');
  const img = await h.shot(page);
  const bg = background(img);
  // Something besides the background: the slime (or whatever the scene holds).
  const share = shareUnlike(img, bg);
  assert.ok(share > 0.05, `only ${(share * 100).toFixed(1)} % of the screen differs from the background`);
  assert.deepEqual(errors, []);
  // The preloaded fonts (the fallback face cut down for the web) all load.
  assert.deepEqual(log.filter((l) => l.startsWith('ui: no font')), []);
  await context.close();
});

// The tests drive their own build; the one players get lacks only the
// exports that read the scene, and plays ?replay as an ordinary start.
test('the site players get draws the game and reads none of its scene out', async () => {
  const site = await Harness.start({ site: SITE });
  try {
    const { context, page, errors } = await site.phone({ scale: FAST });
    await site.open(page, 'replay');
    await frames(page, 3);
    const img = await site.shot(page);
    assert.ok(shareUnlike(img, background(img)) > 0.05, 'it draws');
    assert.deepEqual(await page.evaluate(() => ['find', 'dump', 'replay'].filter((k) => k in window.slime)), []);
    assert.ok((await page.evaluate(() => window.slime.stats())).frames >= 3);
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    await site.stop();
  }
});

test('a progress bar shows while the game downloads', async () => {
  const { context, page } = await h.phone({ scale: FAST });
  let release;
  const held = new Promise((r) => { release = r; });
  // Hold the data file back: the wasm has arrived, the data has not.
  await page.route('**/slime.*.data', async (route) => { await held; await route.continue(); });
  await page.goto(h.url);
  await page.waitForFunction(() => +document.getElementById('loader').getAttribute('aria-valuenow') > 0);
  const shown = await page.evaluate(() => ({
    value: +document.getElementById('loader').getAttribute('aria-valuenow'),
    visible: !document.getElementById('loader').classList.contains('done'),
    fill: parseFloat(document.getElementById('fill').style.width),
  }));
  assert.ok(shown.visible, 'the loading screen covers the page');
  assert.ok(shown.value > 0 && shown.value < 100, `part way (${shown.value} %)`);
  assert.ok(shown.fill > 0 && shown.fill < 100);
  // The slime above the bar is part of the page, no image to fetch (an image,
  // even from a data: URL, is the largest paint Lighthouse waits for), and a
  // decoration that screen readers skip.
  const picture = await page.evaluate(() => {
    const svg = document.querySelector('#loader > svg');
    const r = svg?.getBoundingClientRect();
    return { hidden: svg?.getAttribute('aria-hidden'), images: document.images.length,
             box: r && [r.left, r.top, r.width, r.height] };
  });
  assert.equal(picture.hidden, 'true', 'an inline picture, hidden from screen readers');
  assert.equal(picture.images, 0, 'no <img> on the loading screen');
  const [x, y, w, hh] = picture.box;
  assert.ok(w > 80 && hh > 80, `the picture has its size (${w} x ${hh})`);
  // Its pixels: the slime's green in the middle, the tile's pink near the top.
  const img = await h.shot(page);
  const at = (fx, fy) => pixel(img, Math.round((x + w * fx) * FAST), Math.round((y + hh * fy) * FAST));
  const [r, g, b] = at(0.5, 0.52);
  assert.ok(g > r + 60 && g > b, `green slime in the picture's middle (${r}, ${g}, ${b})`);
  const [tr, tg, tb] = at(0.5, 0.12);
  assert.ok(tr > 230 && tb > 200 && tg < tr, `pink tile at its top (${tr}, ${tg}, ${tb})`);
  release();
  await page.waitForFunction(() => window.slimeFirstFrameAt !== undefined);
  assert.ok(await page.evaluate(() => document.getElementById('loader').classList.contains('done')));
  await context.close();
});

test('zoom is allowed, yet a pinch on the slime is the game\'s', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await h.open(page);
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/, 'the viewport lets a reader zoom');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction), 'none');
  // Two fingers spreading apart over the slime reach the game.
  await touch.drag([[180, 420], [210, 440]], [[90, 300], [300, 560]], { steps: 10, release: false });
  await frames(page, 2);
  assert.equal((await page.evaluate(() => window.slime.touches())).length, 2);
  await touch.up();
  await context.close();
});

test('the canvas follows the viewport when the phone turns', async () => {
  const { context, page } = await h.phone();
  await h.open(page);
  await page.setViewportSize({ width: 844, height: 390 });
  await frames(page, 3);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(size, [844 * PHONE.scale, 390 * PHONE.scale]);
  await context.close();
});

test('touches become fingers 0, 1 in pixels from the bottom left; lifting frees the number', async () => {
  const { context, page, touch } = await h.phone();
  await h.open(page);
  await touch.down([[100, 200], [300, 700]]);
  await frames(page, 2);
  let seen = await page.evaluate(() => window.slime.touches());
  const H = PHONE.height * PHONE.scale;
  assert.deepEqual(seen.map((t) => t.id).sort(), [0, 1]);
  const byId = Object.fromEntries(seen.map((t) => [t.id, t]));
  assert.deepEqual([byId[0].x, byId[0].y], [100 * PHONE.scale, H - 200 * PHONE.scale]);
  assert.deepEqual([byId[1].x, byId[1].y], [300 * PHONE.scale, H - 700 * PHONE.scale]);
  await touch.move([[120, 260], [280, 640]]);
  await frames(page, 2);
  seen = await page.evaluate(() => window.slime.touches());
  assert.deepEqual(seen.find((t) => t.id === 0) && [seen.find((t) => t.id === 0).x, seen.find((t) => t.id === 0).y],
                   [120 * PHONE.scale, H - 260 * PHONE.scale]);
  await touch.up();
  await frames(page, 2);
  assert.deepEqual(await page.evaluate(() => window.slime.touches()), []);
  // A new finger gets the lowest free number again.
  await touch.down([[50, 50]]);
  await frames(page, 2);
  assert.deepEqual((await page.evaluate(() => window.slime.touches())).map((t) => t.id), [0]);
  await touch.up();
  await context.close();
});

test('the mouse is finger 0 while its button is held', async () => {
  const { context, page } = await h.phone({ context: { isMobile: false, hasTouch: false } });
  await h.open(page);
  await page.mouse.move(200, 300);
  await page.mouse.down();
  await page.mouse.move(220, 340);
  await frames(page, 2);
  const seen = await page.evaluate(() => window.slime.touches());
  assert.deepEqual(seen, [{ id: 0, x: 220 * PHONE.scale, y: PHONE.height * PHONE.scale - 340 * PHONE.scale }]);
  await page.mouse.up();
  await frames(page, 2);
  assert.deepEqual(await page.evaluate(() => window.slime.touches()), []);
  await context.close();
});
