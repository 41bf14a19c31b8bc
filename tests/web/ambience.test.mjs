// The ambiences are made while they play: in the browser the game keeps a
// short queue of buffers filled from the game's frames, so what the page
// schedules must keep pace with the clock, with no gap, for as long as the
// sound plays.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { FAST, Harness, frames, tapNamed } from './harness.mjs';

let h;
before(async () => { h = await Harness.start(); });
after(async () => { await h?.stop(); });

// Before the page's scripts: every buffer the page starts is noted with its
// length, its start on the audio clock, the offset into it and which buffer
// it is (the same AudioBuffer again has the same number).
function recordBuffers() {
  window.started = [];
  const ids = new WeakMap();
  let made = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
    if (this.buffer && !ids.has(this.buffer)) ids.set(this.buffer, ++made);
    window.started.push({ when, offset, seconds: this.buffer ? this.buffer.duration : 0,
                          now: this.context.currentTime, buffer: this.buffer ? ids.get(this.buffer) : 0 });
    return start.call(this, when, offset, ...rest);
  };
}

// Play, the first slime, its menu and the sound screen, every buffer recorded.
async function openSoundScreen() {
  const { context, page, touch } = await h.phone({ scale: FAST });
  await page.addInitScript(recordBuffers);
  await h.open(page);
  await tapNamed(page, touch, 'SlimeBtn');
  await tapNamed(page, touch, 'Cell', 1);
  for (const button of ['MenuBtn', 'SoundBtn']) {
    await frames(page, 30);
    await tapNamed(page, touch, button);
  }
  await frames(page, 30);
  return { context, page, touch };
}

test('a button plays its click whole, from one buffer made once', async () => {
  const { context, page, touch } = await openSoundScreen();
  const clicks = await page.evaluate(() => window.started.filter((b) => b.seconds > 0.03));
  assert.ok(clicks.length >= 3, `each tap played a clip (${JSON.stringify(clicks)})`);
  for (const c of clicks) {
    assert.equal(c.offset, 0, 'from its start');
    assert.ok(c.when <= c.now + 0.001, 'at once');
  }
  assert.equal(new Set(clicks.map((c) => c.buffer)).size, 1, 'the click\'s buffer is made once and played again');
  await context.close();
});

test('rain plays on without a gap', async () => {
  const { context, page, touch } = await openSoundScreen();
  const from = await page.evaluate(() => window.started.length);
  await tapNamed(page, touch, 'RainBtn');
  await page.waitForTimeout(4000);
  const played = await page.evaluate((from) => window.started.slice(from), from);
  // The stream's buffers: 25 ms each at 22 050 Hz (the clicks' are longer and one-off).
  const stream = played.filter((b) => b.seconds > 0.02 && b.seconds < 0.03);
  assert.ok(stream.length > 80, `the stream keeps queueing (${stream.length} buffers in 4 s)`);
  // Back to back: each starts where the one before ended.
  let gaps = 0;
  for (let i = 1; i < stream.length; ++i)
    if (stream[i].when - (stream[i - 1].when + stream[i - 1].seconds) > 0.002) ++gaps;
  assert.equal(gaps, 0, 'no gap between two buffers of the stream');
  const scheduled = stream.at(-1).when + stream.at(-1).seconds - stream[0].when;
  const clock = stream.at(-1).now - stream[0].now;
  assert.ok(scheduled >= clock, `the queue stays ahead of the clock (${scheduled.toFixed(2)} s queued over ${clock.toFixed(2)} s)`);
  await context.close();
});
