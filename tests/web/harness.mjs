// What every browser test shares: the built site on a loopback server,
// Debian's Chromium through playwright-core, a phone-sized touch context, real
// multi-finger touches through the DevTools protocol, and screenshot pixels.
//
//   const h = await Harness.start();          // server + browser
//   const { page, touch } = await h.phone();  // a fresh context and page
//   await h.open(page);                       // navigates, waits for the first frame
//   await touch.drag([[100, 400], [290, 400]], [[140, 460], [250, 340]]);
//   const img = await h.shot(page);           // { width, height, rgba }
//   await h.stop();
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../web/tools/serve.mjs';
import { decodePng } from '../../web/tools/png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The site players get, and the tests' build of it (the same game with the
// exports that read its scene: find, dump, replay), which the tests drive.
// WEB_SITE=folder puts another build in both places (an older build, whose
// site had those exports), WEB_TEST_SITE only in the tests'.
export const SITE = path.resolve(process.env.WEB_SITE || path.join(here, '../../build/web/site'));
export const TEST_SITE = path.resolve(process.env.WEB_TEST_SITE || process.env.WEB_SITE ||
                                      path.join(here, '../../build/web/site-test'));

// A phone in portrait: 390 x 844 CSS pixels at 2 device pixels each.
export const PHONE = { width: 390, height: 844, scale: 2 };
// Software WebGL pays for every pixel: at 1 device pixel per CSS pixel a frame
// costs about a third (45 ms instead of 156 ms on two cores). Tests that are
// about touches, pixels of the slime, storage or the network use it; the page
// tests keep the phone's 2 and check what depends on it.
export const FAST = 1;

export function findChromium() {
  if (process.env.CHROMIUM_PATH) return process.env.CHROMIUM_PATH;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium found: install the chromium package (scripts/install-deps) or set CHROMIUM_PATH');
}

export function launchOptions(extraArgs = []) {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return {
    executablePath: findChromium(),
    headless: true,
    // The sandbox cannot start as root; everyone else keeps it.
    chromiumSandbox: !root,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           ...extraArgs],
  };
}

export class Harness {
  // site: another build's folder (the measurements compare two).
  static async start({ args = [], site = TEST_SITE } = {}) {
    if (!fs.existsSync(path.join(site, 'index.html')))
      throw new Error(`no site in ${site}: run scripts/build-web site site_test first`);
    const h = new Harness();
    h.server = await serve(site, 0);
    h.url = h.server.url;
    h.browser = await chromium.launch(launchOptions(args));
    return h;
  }

  async stop() {
    await this.browser?.close();
    await this.server?.close();
  }

  // A fresh context (own storage, own service worker) with one page; console
  // lines and page errors are collected for the test to read.
  async phone({ serviceWorkers = 'block', scale = PHONE.scale, context: ctxOptions = {} } = {}) {
    const context = await this.browser.newContext({
      viewport: { width: PHONE.width, height: PHONE.height },
      deviceScaleFactor: scale,
      isMobile: true,
      hasTouch: true,
      serviceWorkers,
      ...ctxOptions,
    });
    const page = await context.newPage();
    pageScale.set(page, scale);
    const log = [];
    const errors = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => errors.push(String(e)));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return { context, page, log, errors, scale, touch: new Touch(cdp, page) };
  }

  // Navigates and waits until the game has drawn its first frame.
  async open(page, query = '') {
    await page.goto(this.url + (query ? '?' + query : ''), { waitUntil: 'load' });
    await waitFirstFrame(page);
  }

  // The page as shown, in device pixels; clip = [x0, y0, x1, y1] in device
  // pixels takes just that part (faster) but keeps full-page coordinates.
  async shot(page, clip = null) {
    if (!clip) return decodePng(await page.screenshot({ type: 'png' }));
    const s = pageScale.get(page) || PHONE.scale;
    const part = decodePng(await page.screenshot({
      type: 'png', clip: { x: clip[0] / s, y: clip[1] / s, width: (clip[2] - clip[0]) / s, height: (clip[3] - clip[1]) / s },
    }));
    return { width: clip[2], height: clip[3], rgba: null, part, x0: clip[0], y0: clip[1] };
  }
}

const pageScale = new WeakMap();

export async function waitFirstFrame(page, timeout = 20000) {
  await page.waitForFunction(() => window.slimeFirstFrameAt !== undefined || document.getElementById('error')
    .classList.contains('shown'), null, { timeout });
  const failed = await page.evaluate(() => document.getElementById('error').classList.contains('shown')
    ? document.getElementById('error').textContent : '');
  if (failed) throw new Error('the page shows an error: ' + failed);
}

// Waits for n more frames of the game's own loop.
export async function frames(page, n) {
  const start = await page.evaluate(() => window.slime.stats().frames);
  await page.waitForFunction((t) => window.slime.stats().frames >= t, start + n, { timeout: 20000 });
}

// Multi-finger touches as the phone's touch screen sends them, in CSS pixels.
export class Touch {
  constructor(cdp, page) { this.cdp = cdp; this.page = page; }

  send(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([x, y], i) => ({ x, y, id: i, radiusX: 8, radiusY: 8, force: 1 })),
    });
  }
  async down(points) { await this.send('touchStart', points); }
  async move(points) { await this.send('touchMove', points); }
  async up() { await this.send('touchEnd', []); }

  // Every finger from its start to its end point in `steps` moves, one per
  // animation frame, so the game sees a continuous drag.
  async drag(from, to, { steps = 20, release = true } = {}) {
    await this.down(from);
    await nextFrame(this.page);
    for (let s = 1; s <= steps; ++s) {
      const t = s / steps;
      await this.move(from.map(([x, y], i) => [x + (to[i][0] - x) * t, y + (to[i][1] - y) * t]));
      await nextFrame(this.page);
    }
    if (release) await this.up();
  }

  async tap(x, y) {
    await this.down([[x, y]]);
    await nextFrame(this.page);
    await this.up();
  }
}

// The game's own view of its scene (the script player's dump): active objects
// with paths, screen rectangles, texts and textures, plus the settings.
export function dump(page) {
  return page.evaluate(() => window.slime.dump());
}
export async function objects(page, pathPart) {
  return (await dump(page)).objects.filter((o) => o.path.includes(pathPart));
}

// Taps the n-th active, visible object of that name where the game itself
// says it is, waiting for it to appear (buttons reveal themselves).
export async function tapNamed(page, touch, name, n = 1, timeout = 10000) {
  const handle = await page.waitForFunction(([name, n]) => {
    const p = window.slime.find(name, n);
    if (p.why) return false;
    const c = document.getElementById('canvas'), s = c.width / c.clientWidth;
    return [p.x / s, (c.height - p.y) / s];  // engine pixels (origin bottom-left) to CSS pixels
  }, [name, n], { timeout });
  const [x, y] = await handle.jsonValue();
  await touch.tap(x, y);
  return [x, y];
}

export function nextFrame(page) {
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
}

// ---- pixels ----

export function pixel(img, x, y) {
  if (img.part) return pixel(img.part, x - img.x0, y - img.y0);
  const k = (y * img.width + x) * 4;
  return [img.rgba[k], img.rgba[k + 1], img.rgba[k + 2]];
}

// The most common colour of the picture's border: the background.
export function background(img) {
  const counts = new Map();
  const add = (x, y) => {
    const key = pixel(img, x, y).join(',');
    counts.set(key, (counts.get(key) || 0) + 1);
  };
  for (let x = 0; x < img.width; x += 4) { add(x, 0); add(x, img.height - 1); }
  for (let y = 0; y < img.height; y += 4) { add(0, y); add(img.width - 1, y); }
  return [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
}

// Share of pixels (sampled on a grid) farther than `tol` from colour c.
export function shareUnlike(img, c, tol = 24, box = null) {
  const [x0, y0, x1, y1] = box || [0, 0, img.width, img.height];
  let n = 0, differ = 0;
  for (let y = y0; y < y1; y += 3) {
    for (let x = x0; x < x1; x += 3) {
      const p = pixel(img, x, y);
      ++n;
      if (Math.abs(p[0] - c[0]) + Math.abs(p[1] - c[1]) + Math.abs(p[2] - c[2]) > tol) ++differ;
    }
  }
  return differ / n;
}

// Share of pixels in box that changed by more than tol between two pictures,
// and the mean change of red minus green+blue (how much redder it got).
export function compare(a, b, box = null, tol = 24) {
  const [x0, y0, x1, y1] = box || [0, 0, a.width, a.height];
  let n = 0, changed = 0, redder = 0;
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) {
      const p = pixel(a, x, y), q = pixel(b, x, y);
      ++n;
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > tol) ++changed;
      redder += (q[0] - (q[1] + q[2]) / 2) - (p[0] - (p[1] + p[2]) / 2);
    }
  }
  return { changed: changed / n, redder: redder / n };
}
