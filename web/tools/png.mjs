// A minimal PNG encoder and decoder (8-bit RGB, RGBA and palette, no
// interlace): enough for the icons the build writes and the screenshots the
// browser tests read.
import zlib from 'node:zlib';

const CRC = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const deflate = (raw, strategy = zlib.constants.Z_FILTERED) => zlib.deflateSync(raw, { level: 9, memLevel: 9, strategy });
const keyOf = (rgba, i) => (rgba[i * 4 + 3] === 0 ? 0 : ((rgba[i * 4] << 24) | (rgba[i * 4 + 1] << 16) |
                                                      (rgba[i * 4 + 2] << 8) | rgba[i * 4 + 3]) >>> 0);

// The colours of a picture as RGBA numbers (fully transparent pixels are one
// colour, 0) and how often each occurs.
function colourCounts(rgba) {
  const counts = new Map();
  for (let i = 0; i < rgba.length / 4; ++i) counts.set(keyOf(rgba, i), (counts.get(keyOf(rgba, i)) || 0) + 1);
  return counts;
}
const unpack = (key) => [key >>> 24, (key >>> 16) & 255, (key >>> 8) & 255, key & 255];

// At most n colours for a picture with more: median cut on the colours
// weighted by how often they occur, then a few rounds of k-means. Colours are
// compared premultiplied, so the faint edge pixels of the antialiasing (whose
// colour hardly shows) leave the entries to the opaque gradients.
function quantize(counts, n) {
  const pts = [...counts].map(([key, count]) => {
    const [r, g, b, a] = unpack(key);
    return { key, count, v: [r * a / 255, g * a / 255, b * a / 255, a] };
  });
  let boxes = [pts];
  while (boxes.length < n) {
    let pick = -1, axis = 0, widest = 0;
    boxes.forEach((box, i) => {
      if (box.length < 2) return;
      for (let c = 0; c < 4; ++c) {
        let lo = Infinity, hi = -Infinity, w = 0;
        for (const p of box) { lo = Math.min(lo, p.v[c]); hi = Math.max(hi, p.v[c]); w += p.count; }
        const score = (hi - lo) * Math.sqrt(w);
        if (score > widest) { widest = score; pick = i; axis = c; }
      }
    });
    if (pick < 0) break;
    const box = boxes[pick].sort((p, q) => p.v[axis] - q.v[axis]);
    let total = 0, acc = 0, cut = 1;
    for (const p of box) total += p.count;
    for (let i = 0; i < box.length - 1; ++i) {
      acc += box[i].count;
      if (acc >= total / 2) { cut = i + 1; break; }
    }
    boxes.splice(pick, 1, box.slice(0, cut), box.slice(cut));
  }
  const mean = (group) => {
    const s = [0, 0, 0, 0];
    let w = 0;
    for (const p of group) { for (let c = 0; c < 4; ++c) s[c] += p.v[c] * p.count; w += p.count; }
    return s.map((x) => x / w);
  };
  let centres = boxes.map(mean);
  const nearest = (v) => {
    let best = 0, bestD = Infinity;
    centres.forEach((q, i) => {
      const d = (v[0] - q[0]) ** 2 + (v[1] - q[1]) ** 2 + (v[2] - q[2]) ** 2 + (v[3] - q[3]) ** 2;
      if (d < bestD) { bestD = d; best = i; }
    });
    return best;
  };
  for (let round = 0; round < 6; ++round) {
    const groups = centres.map(() => []);
    for (const p of pts) groups[nearest(p.v)].push(p);
    centres = groups.map((g, i) => (g.length ? mean(g) : centres[i]));
  }
  const palette = centres.map(([r, g, b, a]) => {
    const al = Math.round(a);
    const un = (x) => (al ? Math.min(255, Math.round(x * 255 / al)) : 0);
    return [un(r), un(g), un(b), al];
  });
  return { palette, index: new Map(pts.map((p) => [p.key, nearest(p.v)])) };
}

function chunks(ihdrType, width, height, extra, idat) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = ihdrType;
  return Buffer.concat([SIGNATURE, chunk('IHDR', ihdr), ...extra, chunk('IDAT', idat), chunk('IEND', Buffer.alloc(0))]);
}

// A palette picture, one byte a pixel; rows unfiltered (filters rarely help
// indices).
function encodeIndexed(width, height, rgba, palette, index) {
  const raw = Buffer.alloc((width + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) raw[y * (width + 1) + 1 + x] = index.get(keyOf(rgba, y * width + x));
  }
  const plte = Buffer.from(palette.flatMap(([r, g, b]) => [r, g, b]));
  const alphas = palette.map((p) => p[3]);
  while (alphas.length && alphas[alphas.length - 1] === 255) alphas.pop();
  const extra = [chunk('PLTE', plte)];
  if (alphas.length) extra.push(chunk('tRNS', Buffer.from(alphas)));
  return chunks(3, width, height, extra, deflate(raw));
}

// The rows filtered one way: mode 'sum' gives each row the filter whose output
// has the smallest sum of magnitudes (the usual rule of thumb), a number
// gives every row that filter.
function filterRows(px, height, stride, bpp, mode) {
  const raw = Buffer.alloc((stride + 1) * height);
  const tries = [0, 1, 2, 3, 4].map(() => Buffer.alloc(stride));
  for (let y = 0; y < height; ++y) {
    const row = px.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? px.subarray((y - 1) * stride, y * stride) : null;
    let best = 0, bestCost = Infinity;
    for (let f = 0; f < 5; ++f) {
      if (mode !== 'sum' && f !== mode) continue;
      const out = tries[f];
      let cost = 0;
      for (let x = 0; x < stride; ++x) {
        const a = x >= bpp ? row[x - bpp] : 0, b = up ? up[x] : 0, c = up && x >= bpp ? up[x - bpp] : 0;
        let p = 0;
        if (f === 1) p = a;
        else if (f === 2) p = b;
        else if (f === 3) p = (a + b) >> 1;
        else if (f === 4) {
          const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        const v = (row[x] - p) & 0xff;
        out[x] = v;
        cost += v < 128 ? v : 256 - v;
      }
      if (cost < bestCost) { bestCost = cost; best = f; }
    }
    raw[y * (stride + 1)] = best;
    tries[best].copy(raw, y * (stride + 1) + 1);
  }
  return raw;
}

// Pixels with no coverage are stored as transparent black, so their invisible
// colour costs nothing; opaque pictures are stored as RGB. Of the ways to
// filter the rows and two deflate strategies the smallest result is kept: for
// the icons' smooth gradients the rule of thumb alone is 5 to 9 % off the best
// (one filter, Sub, for every row, usually).
function encodeTrueColour(width, height, rgba) {
  let opaque = true;
  for (let i = 3; i < rgba.length && opaque; i += 4) opaque = rgba[i] === 255;
  const bpp = opaque ? 3 : 4, stride = width * bpp;
  const px = Buffer.alloc(stride * height);
  for (let i = 0, o = 0; i < width * height; ++i, o += bpp) {
    const a = rgba[i * 4 + 3];
    if (!opaque && a === 0) continue;
    px[o] = rgba[i * 4]; px[o + 1] = rgba[i * 4 + 1]; px[o + 2] = rgba[i * 4 + 2];
    if (!opaque) px[o + 3] = a;
  }
  let idat = null;
  for (const mode of ['sum', 0, 1, 2, 3, 4]) {
    const raw = filterRows(px, height, stride, bpp, mode);
    for (const strategy of [zlib.constants.Z_DEFAULT_STRATEGY, zlib.constants.Z_FILTERED]) {
      const d = deflate(raw, strategy);
      if (!idat || d.length < idat.length) idat = d;
    }
  }
  return chunks(opaque ? 2 : 6, width, height, [], idat);
}

// Straight RGBA in, a PNG out: a palette picture when 256 colours hold it
// exactly. With { colours: n } a picture of more colours is cut to n of them
// (no dithering: it costs more bytes than the palette saves), the smaller file
// kept. For the small icons' gradients that moves a channel by a third of a
// step on average and cannot be told apart at their size; at 512 px the dome
// would show bands, so the big icons do not ask for it.
export function encodePng(width, height, rgba, { colours = 0 } = {}) {
  const counts = colourCounts(rgba);
  if (counts.size <= 256) {
    const keys = [...counts.keys()];
    return encodeIndexed(width, height, rgba, keys.map(unpack), new Map(keys.map((k, i) => [k, i])));
  }
  const full = encodeTrueColour(width, height, rgba);
  if (!(colours > 0)) return full;
  const { palette, index } = quantize(counts, Math.min(colours, 256));
  const cut = encodeIndexed(width, height, rgba, palette, index);
  return cut.length < full.length ? cut : full;
}

// { width, height, rgba: Uint8Array } from an 8-bit RGB, RGBA or palette PNG.
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let off = 8, width = 0, height = 0, type = 0, palette = null, alphas = null;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const t = buf.toString('ascii', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (t === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || ![2, 3, 6].includes(data[9]) || data[12] !== 0) throw new Error('unsupported PNG');
      type = data[9];
    } else if (t === 'PLTE') palette = data;
    else if (t === 'tRNS') alphas = data;
    else if (t === 'IDAT') idat.push(data);
    else if (t === 'IEND') break;
    off += 12 + len;
  }
  if (type === 3 && !palette) throw new Error('palette PNG without a palette');
  const bpp = type === 6 ? 4 : type === 3 ? 1 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const cur = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? cur[y * stride + x - bpp] : 0;
      const b = y > 0 ? cur[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? cur[(y - 1) * stride + x - bpp] : 0;
      let v = src[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[y * stride + x] = v & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  if (type === 3) {
    for (let i = 0; i < width * height; ++i) {
      const k = cur[i];
      if (k * 3 + 2 >= palette.length) throw new Error('palette index out of range');
      rgba[i * 4] = palette[k * 3]; rgba[i * 4 + 1] = palette[k * 3 + 1]; rgba[i * 4 + 2] = palette[k * 3 + 2];
      rgba[i * 4 + 3] = alphas && k < alphas.length ? alphas[k] : 255;
    }
    return { width, height, rgba };
  }
  for (let i = 0; i < width * height; ++i) {
    rgba[i * 4] = cur[i * bpp]; rgba[i * 4 + 1] = cur[i * bpp + 1]; rgba[i * 4 + 2] = cur[i * bpp + 2];
    rgba[i * 4 + 3] = bpp === 4 ? cur[i * bpp + 3] : 255;
  }
  return { width, height, rgba };
}
