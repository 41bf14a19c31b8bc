// A slime named in the page: the creator's dialog offers a name from its
// colour and type, the phone's keyboard is the game's own on-screen one and a
// physical keyboard types into the same field (the page's key listener, taken
// only while the field is focused), and the name is stored with the slime.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, nextFrame, tapNamed } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// CSS pixels of a named object's centre.
function placeOf(page, name) {
  return page.evaluate((name) => {
    const p = window.slime.find(name);
    const c = document.getElementById('canvas'), s = c.width / c.clientWidth;
    return [p.x / s, (c.height - p.y) / s];
  }, name);
}

// Rubs round the hint's circle until the creator's open step closes.
async function rubIn(page, touch, step) {
  const [x, y] = await placeOf(page, 'Circle');
  await touch.down([[x, y]]);
  for (let i = 0; i < 400; ++i) {
    const a = i * 0.9;
    await touch.move([[x + 60 * Math.cos(a), y + 60 * Math.sin(a)]]);
    await nextFrame(page);
    if (i % 10 === 9 && !(await page.evaluate((s) => window.slime.dump().game.creator[s], step))) break;
  }
  await touch.up();
}

function storedList(page) {
  return page.evaluate(() => {
    const s = JSON.parse(localStorage.getItem('slime.settings') || '{}');
    return s.slime_list ? JSON.parse(s.slime_list).m_slimeList : [];
  });
}

test('a slime is named on the on-screen and a physical keyboard, and kept with its name', async () => {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await h.open(page);
  for (const [name, n] of [['SlimeBtn', 1], ['Cell', 1], ['MenuBtn', 1], ['CreatorBtn', 1],
                           ['MatBtn', 1], ['ContinueBtn', 1], ['ColorBtn', 4]]) {
    await tapNamed(page, touch, name, n);
    await frames(page, 20);
  }
  await rubIn(page, touch, 'colorSelect');
  await tapNamed(page, touch, 'ContinueBtn');
  await frames(page, 20);
  await tapNamed(page, touch, 'EffectBtn', 2);
  await frames(page, 10);
  await rubIn(page, touch, 'effectSelect');
  await tapNamed(page, touch, 'ContinueBtn');
  await frames(page, 40);

  const field = () => page.evaluate(() => {
    const o = window.slime.dump().objects.find((o) => o.path.endsWith('/NameField'));
    return o && { value: o.value, focused: o.focused };
  });
  assert.deepEqual(await field(), { value: 'Green Jelly', focused: false }, 'the name offered');
  await tapNamed(page, touch, 'NameField');
  await frames(page, 15);
  assert.equal((await field()).focused, true);
  for (let i = 0; i < 5; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('Blob');
  await frames(page, 3);
  await tapNamed(page, touch, 'Key_S');  // the game's own key
  await frames(page, 3);
  assert.deepEqual(await field(), { value: 'Green Blobs', focused: true });
  await page.keyboard.press('Enter');
  await frames(page, 15);
  assert.equal((await field()).focused, false, 'Enter ends the editing');
  // Keys go back to the page once the field is done with them.
  await page.keyboard.type('zz');
  await frames(page, 3);
  assert.equal((await field()).value, 'Green Blobs');

  await tapNamed(page, touch, 'SaveBtn');
  await frames(page, 30);
  const list = await storedList(page);
  assert.equal(list[0].m_strName, 'Green Blobs');
  assert.equal(list[0].m_strColor, '#0FA013FF');
  await context.close();
});
