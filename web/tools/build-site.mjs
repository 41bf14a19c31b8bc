// Assembles the site folder around the build's slime.js / slime.wasm /
// slime.data: the page (with the file sizes the loading bar needs), the
// manifest, the icons and the service worker, whose cache is named after a
// hash of every file so a new build replaces the old one as a whole.
//
//   node web/tools/build-site.mjs <web source folder> <site folder>
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { drawIcon, iconSvg } from './icon.mjs';
import { encodePng } from './png.mjs';

const [src, site] = process.argv.slice(2);
if (!src || !site) {
  console.error('usage: build-site.mjs <web folder> <site folder>');
  process.exit(2);
}
for (const f of ['slime.js', 'slime.wasm', 'slime.data']) {
  if (!fs.existsSync(path.join(site, f))) {
    console.error(`build-site: ${f} is missing in ${site}: build the slime target first`);
    process.exit(1);
  }
}
const write = (name, data) => fs.writeFileSync(path.join(site, name), data);
const size = (name) => fs.statSync(path.join(site, name)).size;

for (const [name, px, maskable] of [['icon-192.png', 192, false], ['icon-512.png', 512, false],
                                    ['icon-maskable-512.png', 512, true], ['apple-touch-icon.png', 180, true]])
  write(name, encodePng(px, px, drawIcon(px, { maskable })));
write('icon.svg', iconSvg);
fs.copyFileSync(path.join(src, 'manifest.webmanifest'), path.join(site, 'manifest.webmanifest'));

const page = fs.readFileSync(path.join(src, 'index.html'), 'utf8')
  .replace('/*@SIZES@*/null', JSON.stringify({ wasm: size('slime.wasm'), data: size('slime.data') }));
write('index.html', page);

// Everything the page needs, fetched into the cache on the first visit.
const files = ['index.html', 'slime.js', 'slime.wasm', 'slime.data', 'manifest.webmanifest', 'icon.svg',
               'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];
const hash = crypto.createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(site, f)));
const version = hash.digest('hex').slice(0, 16);
const sw = fs.readFileSync(path.join(src, 'sw.js'), 'utf8')
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(['./', ...files]));
write('sw.js', sw);
console.log(`build-site: ${site} (cache ${version})`);
