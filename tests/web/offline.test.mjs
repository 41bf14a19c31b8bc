// After the first visit the service worker has every file: the second load
// works with the network gone.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, TEST_SITE, background, shareUnlike, frames } from './harness.mjs';
import { drawIcon } from '../../web/tools/icon.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

test('the second load plays offline from the service worker', async () => {
  const { context, page } = await h.phone({ serviceWorkers: 'allow', scale: FAST });
  await h.open(page);
  // Installed, caching done, and this page under its control.
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.ready;
    return !!reg.active && !!navigator.serviceWorker.controller;
  }, null, { timeout: 20000 });
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const c = await caches.open(names.find((n) => n.startsWith('slime-')));
    return (await c.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
  });
  // Every file of the site (its names carry their content's hash) but the
  // worker itself, and the page under its two addresses.
  const files = fs.readdirSync(TEST_SITE).filter((f) => !/\.(gz|br)$/.test(f) && f !== 'sw.js');
  for (const f of ['', 'index.html', ...files]) assert.ok(cached.includes(f), `${f || './'} is cached`);
  for (const f of ['slime.js', 'slime.wasm', 'slime.data', 'icon-192.png'])
    assert.ok(cached.some((c) => c.startsWith(f.split('.')[0]) && c.endsWith(f.slice(f.lastIndexOf('.')))), `a ${f} is cached`);

  await context.setOffline(true);
  const served = [];
  page.on('response', (r) => served.push([new URL(r.url()).pathname, r.fromServiceWorker()]));
  await page.reload();
  await h.open(page);  // waits for the first frame
  await frames(page, 3);
  for (const [p, fromSw] of served) assert.ok(fromSw, `${p} came from the service worker`);
  const img = await h.shot(page);
  assert.ok(shareUnlike(img, background(img)) > 0.05, 'it draws offline too');
  await context.close();
});

test('the manifest makes the game installable: name, start URL, standalone, icons of the drawn pixels', async () => {
  const res = await fetch(h.url + 'manifest.webmanifest');
  const m = await res.json();
  assert.equal(m.start_url, './');
  assert.ok(['standalone', 'fullscreen'].includes(m.display));
  const bytes = async (src) => Buffer.from(await (await fetch(h.url + src)).arrayBuffer());
  const icon192 = m.icons.find((i) => i.sizes === '192x192' && i.type === 'image/png');
  assert.ok(icon192, 'a 192 PNG icon');
  assert.equal((await bytes(icon192.src)).readUInt32BE(16), 192);
  // The 512 px icons are lossless WebP: the very pixels the build draws.
  for (const purpose of ['any', 'maskable']) {
    const icon = m.icons.find((i) => i.sizes === '512x512' && i.purpose === purpose);
    assert.equal(icon?.type, 'image/webp', `a 512 ${purpose} icon in WebP`);
    const img = decodeWebp(await bytes(icon.src));
    assert.deepEqual([img.width, img.height], [512, 512]);
    assert.ok(img.rgba.equals(Buffer.from(drawIcon(512, { maskable: purpose === 'maskable' }))),
              `${icon.src} holds the drawn icon's pixels`);
  }
  // iOS takes its home-screen icon from the page, as a PNG.
  const page = await (await fetch(h.url)).text();
  const touchIcon = page.match(/rel="apple-touch-icon" href="([^"]+)"/)?.[1];
  assert.match(touchIcon || '', /\.png$/);
  assert.equal((await bytes(touchIcon)).readUInt32BE(16), 180);
});

// Debian's dwebp (the webp package, beside the build's cwebp) to RGBA.
function decodeWebp(webp) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slime-webp-'));
  try {
    fs.writeFileSync(path.join(dir, 'in.webp'), webp);
    execFileSync('dwebp', ['-quiet', '-pam', path.join(dir, 'in.webp'), '-o', path.join(dir, 'out.pam')]);
    const pam = fs.readFileSync(path.join(dir, 'out.pam'));
    const end = pam.indexOf('ENDHDR\n') + 7;
    const head = pam.toString('latin1', 0, end);
    const num = (k) => Number(head.match(new RegExp(k + ' (\\d+)'))[1]);
    assert.equal(num('DEPTH'), 4);
    return { width: num('WIDTH'), height: num('HEIGHT'), rgba: pam.subarray(end) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
