// A slime shared as a link: the page reads it from the address's fragment,
// offers it once the game is up, and Add keeps exactly that slime at the
// front of the stored list; the fragment is taken off the address, so a
// reload does not offer it again. Share on the play view hands the slime's
// link to the share sheet, or, without one, to the clipboard.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, tapNamed, waitFirstFrame } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

const SHARED = { t: 12, r: 0.55, d: 0.1, w: 0, m: 'food', c: '#EF70BFFF', e: 11, s: 'waves', h: 'food12' };
const code = Buffer.from(JSON.stringify(SHARED)).toString('base64url');

function storedList(page) {
  return page.evaluate(() => {
    const s = JSON.parse(localStorage.getItem('slime.settings') || '{}');
    return s.slime_list ? JSON.parse(s.slime_list).m_slimeList : [];
  });
}

test('a link opens its slime and Add keeps it first', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await page.goto(`${h.url}#slime=${code}`, { waitUntil: 'load' });
  await waitFirstFrame(page);
  await tapNamed(page, touch, 'AddBtn');
  await frames(page, 30);
  const list = await storedList(page);
  assert.deepEqual(list[0], {
    m_nTexture: 12, m_fRestDistanceScalar: 0.55, m_fVelocityDamping: 0.1, m_fDelay: 0,
    m_strMaterial: 'food', m_strColor: '#EF70BFFF', m_nEffect: 11, m_strSound: 'waves',
    m_strThumb: 'food12',
  });
  assert.equal(await page.evaluate(() => location.hash), '', 'the fragment is taken off');
  const before = list.length;
  await page.reload({ waitUntil: 'load' });
  await waitFirstFrame(page);
  await frames(page, 150);
  assert.equal(await page.evaluate(() => window.slime.find('AddBtn').why !== undefined), true,
               'no offer after a reload');
  assert.equal((await storedList(page)).length, before);
  await context.close();
});

// Before the page's scripts: the share sheet and the clipboard note what they get.
function recordShares(withSheet) {
  window.shared = [];
  window.copied = [];
  Object.defineProperty(Navigator.prototype, 'share', {
    configurable: true,
    value: withSheet ? function (data) { window.shared.push(data.url); return Promise.resolve(); } : undefined,
  });
  Object.defineProperty(Navigator.prototype, 'clipboard', {
    configurable: true,
    get() { return { writeText: (t) => { window.copied.push(t); return Promise.resolve(); } }; },
  });
}

for (const withSheet of [true, false]) {
  test(`Share hands the slime's link to the ${withSheet ? 'share sheet' : 'clipboard'}`, async () => {
    const { context, page, touch } = await h.phone({ scale: FAST });
    await page.addInitScript(recordShares, withSheet);
    await h.open(page);
    await tapNamed(page, touch, 'SlimeBtn');
    await tapNamed(page, touch, 'Cell', 1);
    await frames(page, 30);
    await tapNamed(page, touch, 'ShareBtn');
    await frames(page, 5);
    const link = await page.evaluate(() => window.slime.dump().game.shareLink);
    assert.ok(link.startsWith(`${h.url}#slime=`), `the link points at this page (${link})`);
    const got = await page.evaluate(() => [window.shared, window.copied]);
    assert.deepEqual(got, withSheet ? [[link], []] : [[], [link]]);
    const note = await page.evaluate(() => window.slime.dump().objects
      .find((o) => o.path.endsWith('ShareNote/Text'))?.text);
    assert.equal(note, withSheet ? 'Pick who gets your slime' : 'Link copied: send it to a friend');
    await context.close();
  });
}
