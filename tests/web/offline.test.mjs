// After the first visit the service worker has every file: the second load
// works with the network gone.
import fs from 'node:fs';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, SITE, background, shareUnlike, frames } from './harness.mjs';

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
  const files = fs.readdirSync(SITE).filter((f) => !/\.(gz|br)$/.test(f) && f !== 'sw.js');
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

test('the manifest makes the game installable: name, start URL, standalone, icons', async () => {
  const res = await fetch(h.url + 'manifest.webmanifest');
  const m = await res.json();
  assert.equal(m.start_url, './');
  assert.ok(['standalone', 'fullscreen'].includes(m.display));
  for (const size of ['192x192', '512x512']) {
    const icon = m.icons.find((i) => i.sizes === size && i.type === 'image/png');
    assert.ok(icon, `a ${size} PNG icon`);
    const png = Buffer.from(await (await fetch(h.url + icon.src)).arrayBuffer());
    assert.equal(png.readUInt32BE(16), Number(size.split('x')[0]), `${icon.src} is ${size}`);
  }
  assert.ok(m.icons.some((i) => i.purpose === 'maskable'));
});
