// The platform calls the game makes of the browser: a store page in a new tab
// that cannot reach the game, opened only from the game's own buttons and only
// for a web address of the promoted apps' table, and a picture handed to the
// player as a download. The page offers scripts no way to open an address.
import fs from 'node:fs';
import path from 'node:path';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, PHONE, SITE, tapNamed } from './harness.mjs';
import { decodePng } from '../../web/tools/png.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// The promoted apps' store pages (ads/ads.json) are answered here: nothing
// leaves the machine.
const STORE = 'https://apps.example/';
async function answerStorePages(context, opened) {
  await context.route(STORE + '**', (route) => {
    opened.push(route.request().url());
    return route.fulfill({ status: 200, contentType: 'text/html', body: '<title>store</title>' });
  });
}

test('the shipped site has no hook that opens an address or writes a stored value', async () => {
  for (const file of fs.readdirSync(SITE).filter((f) => !/\.(br|gz)$/.test(f))) {
    const bytes = fs.readFileSync(path.join(SITE, file)).toString('latin1');
    for (const name of ['slime_debug_open_url', 'slime_debug_set_int'])
      assert.equal(bytes.includes(name), false, `${file} holds ${name}`);
  }
  const { context, page } = await h.phone({ scale: FAST });
  await h.open(page);
  const hooks = await page.evaluate(() => Object.keys(window.slime));
  assert.ok(hooks.includes('dump'), hooks.join());
  for (const gone of ['openUrl', 'setInt']) assert.equal(hooks.includes(gone), false, gone);
  assert.equal(await page.evaluate(() => typeof window.Module._slime_debug_open_url), 'undefined');
  await context.close();
});

test('the house banner opens its store page in a new tab with noopener', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  const served = [];
  await answerStorePages(context, served);
  await h.open(page);
  const [tab] = await Promise.all([context.waitForEvent('page'), tapNamed(page, touch, 'HouseBannerBtn')]);
  await tab.waitForLoadState();
  const { ads } = await page.evaluate(() => window.slime.dump());
  assert.deepEqual(ads.opened, [tab.url()], 'the tab shows the address the game opened');
  assert.ok(['https://apps.example/cloud-dough-pals', 'https://apps.example/candy-swirl-studio'].includes(tab.url()),
            tab.url());
  assert.deepEqual(served, [tab.url()]);
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab has no handle on the game');
  await context.close();
});

// ads.json rides in the site's data file (slime.*.data): each case serves it
// with the first app's address replaced by one of the same length, so the
// file's offsets hold. The app is left out; the banner opens only the other.
test('an address in ads.json that is no web address is left out and never opened', async () => {
  const first = 'https://apps.example/cloud-dough-pals';
  for (const bad of ['javascript:alert(document.domain)//', 'https://me@apps.example/cloud-dough',
                     'https:///etc/passwd', 'file:///etc/passwd']) {
    const { context, page, touch, log } = await h.phone({ scale: FAST });
    const served = [];
    await answerStorePages(context, served);
    await context.route(/slime\.[0-9a-f]+\.data$/, async (route) => {
      const response = await route.fetch();
      const body = (await response.body()).toString('latin1');
      assert.ok(body.includes(first));
      route.fulfill({ response, headers: { 'content-type': 'application/octet-stream' },
                      body: Buffer.from(body.replace(first, bad.padEnd(first.length, '/')), 'latin1') });
    });
    const tabs = [];
    context.on('page', (p) => tabs.push(p));
    await h.open(page);
    const { ads } = await page.evaluate(() => window.slime.dump());
    assert.deepEqual(ads.promotedApps, ['Candy Swirl Studio'], bad);
    assert.ok(log.some((l) => l.includes("('Cloud Dough Pals') has no http or https address; left out")), bad);
    const [tab] = await Promise.all([context.waitForEvent('page'), tapNamed(page, touch, 'HouseBannerBtn')]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), 'https://apps.example/candy-swirl-studio', bad);
    assert.deepEqual(tabs.map((t) => t.url()), [tab.url()], 'no other tab opened');
    await context.close();
  }
});

test('a captured frame downloads as a PNG of the canvas', async () => {
  const { context, page } = await h.phone({ scale: FAST, context: { acceptDownloads: true } });
  await h.open(page);
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.evaluate(() => window.slime.savePicture('../my slime!.png'))]);
  assert.equal(download.suggestedFilename(), 'myslime.png', 'folders and odd characters removed');
  const img = decodePng(fs.readFileSync(await download.path()));
  assert.deepEqual([img.width, img.height], [PHONE.width * FAST, PHONE.height * FAST]);
  await context.close();
});
