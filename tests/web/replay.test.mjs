// The browser build plays the same scripted session as the desktop's session
// test (tests/common/one_session.script) and must move the slime's points to
// the same bits: one C++ code base, one physics, on wasm as on x86-64.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Harness } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const script = fs.readFileSync(path.join(here, '../common/one_session.script'), 'utf8');
const expected = /# pointsHash ([0-9a-f]{16})/.exec(script)[1];

test('one script moves the slime to the same bits in the browser as on the desktop', async () => {
  const h = await Harness.start();
  try {
    const { page, errors } = await h.phone();
    await page.goto(h.url + '?replay', { waitUntil: 'load' });
    await page.waitForFunction(() => window.slime !== undefined, null, { timeout: 20000 });
    const run = (s) => page.evaluate((s) => window.slime.replay(s, '/tmp/played.json'),
      s.replaceAll('@/', '/tmp/'));
    const first = await run(script);
    assert.equal(first.error, undefined, first.error);
    assert.equal(first.game.state, 'SIMULATOR', 'the script reached free play');
    assert.equal(first.game.grid.pointsHash, expected);
    const again = await run(script);
    assert.equal(again.game.grid.pointsHash, expected, 'a second run in the same page agrees');
    const broken = await run('tap NoSuchButton\n');
    assert.match(broken.error, /status 2/);
    assert.deepEqual(errors, []);
  } finally {
    await h.stop();
  }
});
