// The PNG encoder of the build (icons) and its decoder (the tests' screenshots):
// what goes in comes out, exactly or, for a picture cut to a palette, within
// a fraction of a step. No browser needed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { encodePng, decodePng } from '../../web/tools/png.mjs';
import { drawIcon } from '../../web/tools/icon.mjs';

const colourType = (png) => png[25];

// A w x h picture from f(x, y) -> [r, g, b, a].
function picture(w, h, f) {
  const px = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) px.set(f(x, y), (y * w + x) * 4);
  return px;
}

// Transparent pixels keep no colour: compare what shows.
function sameShown(a, b) {
  for (let i = 0; i < a.length; i += 4) {
    if (a[i + 3] === 0 && b[i + 3] === 0) continue;
    for (let c = 0; c < 4; ++c) if (a[i + c] !== b[i + c]) return `pixel ${i / 4}: ${a.subarray(i, i + 4)} became ${b.subarray(i, i + 4)}`;
  }
  return '';
}

test('pictures come back exactly: few colours as a palette, many as RGB or RGBA', () => {
  const cases = [
    // Four colours, one half transparent and one clear: palette with tRNS.
    ['few colours, some see-through', 37, 23,
     (x, y) => [[255, 0, 0, 255], [0, 200, 90, 128], [0, 0, 0, 0], [9, 9, 250, 255]][(x + 2 * y) % 4], 3],
    // A smooth two-way gradient, opaque: thousands of colours.
    ['opaque gradient', 64, 48, (x, y) => [x * 4, y * 5, (x * y) % 256, 255], 2],
    // The same with an alpha ramp and clear corners.
    ['gradient with alpha', 64, 48, (x, y) => [x * 4, y * 5, 255 - x, x < 4 && y < 4 ? 0 : 40 + y * 4], 6],
  ];
  for (const [name, w, h, f, type] of cases) {
    const px = picture(w, h, f);
    // Asking for a palette changes nothing when the picture fits one exactly.
    for (const colours of type === 3 ? [0, 256] : [0]) {
      const png = encodePng(w, h, px, { colours });
      assert.equal(colourType(png), type, `${name}: colour type`);
      const back = decodePng(png);
      assert.deepEqual([back.width, back.height], [w, h]);
      assert.equal(sameShown(px, back.rgba), '', name);
    }
  }
});

test('an icon cut to 256 colours looks the same and takes fewer bytes', () => {
  for (const [size, maskable] of [[180, true], [192, false]]) {
    const px = drawIcon(size, { maskable });
    const full = encodePng(size, size, px);
    const cut = encodePng(size, size, px, { colours: 256 });
    assert.equal(colourType(full), maskable ? 2 : 6);
    assert.equal(colourType(cut), 3, 'a palette picture');
    assert.ok(cut.length < full.length * 0.9, `${size}: ${cut.length} bytes against ${full.length}`);
    const back = decodePng(cut).rgba;
    // Premultiplied, so a faint edge pixel's colour counts for what shows of it.
    let sum = 0, worst = 0;
    for (let i = 0; i < px.length; i += 4) {
      for (let c = 0; c < 3; ++c) {
        const e = Math.abs(px[i + c] * px[i + 3] - back[i + c] * back[i + 3]) / 255;
        sum += e;
        worst = Math.max(worst, e);
      }
      worst = Math.max(worst, Math.abs(px[i + 3] - back[i + 3]));
    }
    const mean = sum / (px.length / 4 * 3);
    assert.ok(mean < 0.5, `${size}: mean error ${mean.toFixed(2)} of a step`);
    assert.ok(worst <= 24, `${size}: worst error ${worst.toFixed(1)}`);
  }
});

test('a palette picture whose indices run past its palette is refused', () => {
  const png = encodePng(8, 8, picture(8, 8, (x) => [x * 30, 0, 0, 255]));
  assert.equal(colourType(png), 3);
  // Rebuild it with a palette of one entry (the decoder does not check CRCs).
  const parts = [png.subarray(0, 8)];
  for (let off = 8; off < png.length;) {
    const len = png.readUInt32BE(off), type = png.toString('ascii', off + 4, off + 8);
    const data = type === 'PLTE' ? png.subarray(off + 8, off + 11) : png.subarray(off + 8, off + 8 + len);
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    parts.push(head, data, Buffer.alloc(4));
    off += 12 + len;
  }
  assert.throws(() => decodePng(Buffer.concat(parts)), /palette index/);
});
