// Assembles the site folder from the link's slime.js / slime.wasm / slime.data:
// the page (with the file names and sizes the loader needs), the manifest,
// the icons and the service worker.
//
// Every file but the page, the manifest and the worker is named after its
// content (slime.0123456789abcdef.wasm), so a server may let browsers keep it
// for good (web/tools/serve.mjs does: immutable, a year): the service worker
// then copies what the page already loaded out of the HTTP cache instead of
// downloading it again. Beside each file that compresses lie a .gz (zlib 9)
// and a .br (brotli 11) for servers that send precompressed files.
//
//   node web/tools/build-site.mjs <web source folder> <link output folder> <site folder>
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import { drawIcon, iconSvg, iconSvgInline } from './icon.mjs';
import { encodePng } from './png.mjs';

const [src, linked, site] = process.argv.slice(2);
if (!src || !linked || !site) {
  console.error('usage: build-site.mjs <web folder> <link output folder> <site folder>');
  process.exit(2);
}
for (const f of ['slime.js', 'slime.wasm', 'slime.data']) {
  if (!fs.existsSync(path.join(linked, f))) {
    console.error(`build-site: ${f} is missing in ${linked}: build the slime target first`);
    process.exit(1);
  }
}
// A fresh folder: files of an older build would linger under their old names.
fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(site, { recursive: true });

const hashOf = (data) => crypto.createHash('sha256').update(data).digest('hex').slice(0, 16);
const names = {};  // plain name -> name in the site
const put = (plain, data, { hashed = true } = {}) => {
  const ext = path.extname(plain);
  const name = hashed ? `${plain.slice(0, -ext.length)}.${hashOf(data)}${ext}` : plain;
  fs.writeFileSync(path.join(site, name), data);
  names[plain] = name;
  return name;
};

for (const f of ['slime.js', 'slime.wasm', 'slime.data']) put(f, fs.readFileSync(path.join(linked, f)));
// Our own page and scripts go out without their comments (the page's too)
// and indentation (a fifth of their gzip); none holds a multi-line string.
const lean = (text) => text.split('\n').filter((l) => !/^\s*\/\//.test(l)).map((l) => l.trimStart()).join('\n');
// The 512 px icons are lossless WebP (the same pixels, a third smaller than
// the PNG in full colour); iOS wants a PNG touch icon, and the 192 px one
// stays PNG for browsers that take no WebP icon.
const losslessWebp = (png) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slime-icon-'));
  try {
    fs.writeFileSync(path.join(dir, 'in.png'), png);
    // -exact keeps the colour under transparent pixels too: the very pixels.
    execFileSync('cwebp', ['-quiet', '-lossless', '-z', '9', '-exact', '-metadata', 'none',
                           path.join(dir, 'in.png'), '-o', path.join(dir, 'out.webp')]);
    return fs.readFileSync(path.join(dir, 'out.webp'));
  } catch (e) {
    console.error(`build-site: cwebp failed (${e.message.split('\n')[0]}): run scripts/install-deps`);
    process.exit(1);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
};
for (const [name, px, maskable] of [['icon-192.png', 192, false], ['icon-512.webp', 512, false],
                                    ['icon-maskable-512.webp', 512, true], ['apple-touch-icon.png', 180, true]]) {
  const png = encodePng(px, px, drawIcon(px, { maskable }), { colours: px <= 192 ? 256 : 0 });
  put(name, name.endsWith('.webp') ? losslessWebp(png) : png);
}
put('icon.svg', Buffer.from(iconSvg));
put('maker.js', lean(fs.readFileSync(path.join(src, 'maker.js'), 'utf8')));

const manifest = JSON.parse(fs.readFileSync(path.join(src, 'manifest.webmanifest'), 'utf8'));
for (const icon of manifest.icons) icon.src = names[icon.src] || icon.src;
put('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n', { hashed: false });

// The page learns the names and the sizes of the two big downloads.
const size = (plain) => fs.statSync(path.join(site, names[plain])).size;
let page = fs.readFileSync(path.join(src, 'index.html'), 'utf8')
  .replace('/*@SITE@*/null', JSON.stringify({
    wasm: names['slime.wasm'], data: names['slime.data'], js: names['slime.js'], maker: names['maker.js'],
    sizes: { wasm: size('slime.wasm'), data: size('slime.data') },
  }));
// The loader's picture is an element of the page, not an image: nothing is
// fetched for it, and Lighthouse's simulation (which queues even a data: URL
// image behind the downloads) takes the loader as first painted for the
// largest paint.
page = page.replaceAll('@icon.svg:inline@', iconSvgInline());
for (const plain of Object.keys(names)) page = page.replaceAll(`@${plain}@`, names[plain]);
const left = page.match(/@[\w.-]+@/);
if (left) {
  console.error(`build-site: index.html names ${left[0]}, which the build does not make`);
  process.exit(1);
}
put('index.html', lean(page.replace(/<!--[\s\S]*?-->\n?/g, '')), { hashed: false });

// The worker's copy for offline play: the page (as ./ and index.html) and
// every file it or the manifest names. Its version is a hash of them all, so
// a new build is a new cache.
const files = Object.values(names).filter((n) => n !== 'index.html').sort();
const version = hashOf(Buffer.concat(['index.html', ...files].map((n) => fs.readFileSync(path.join(site, n)))));
const sw = fs.readFileSync(path.join(src, 'sw.js'), 'utf8')
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(files));
put('sw.js', lean(sw), { hashed: false });

const COMPRESS = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.svg']);
for (const name of fs.readdirSync(site)) {
  if (!COMPRESS.has(path.extname(name))) continue;
  const data = fs.readFileSync(path.join(site, name));
  fs.writeFileSync(path.join(site, name + '.gz'), zlib.gzipSync(data, { level: 9 }));
  fs.writeFileSync(path.join(site, name + '.br'), zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }));
}
console.log(`build-site: ${site} (cache ${version})`);
