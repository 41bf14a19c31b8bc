// Packs a folder into one file the game reads from memory (Resources::MountPack
// in platform/resources.h): the browser's site has no file system, so its few
// files (the fonts, ads.json) come in one download, fetched by the page.
//
//   node pack.mjs <folder> <out>
//
//   "slimepack\n", a line "<bytes> <name>\n" a file (names relative to the
//   folder, sorted), an empty line, then the files' bytes in that order.
import fs from 'node:fs';
import path from 'node:path';

const [folder, out] = process.argv.slice(2);
if (!folder || !out) {
  console.error('usage: node pack.mjs <folder> <out>');
  process.exit(2);
}
const names = [];
const walk = (dir) => {
  for (const e of fs.readdirSync(path.join(folder, dir), { withFileTypes: true })) {
    const name = dir ? `${dir}/${e.name}` : e.name;
    if (e.isDirectory()) walk(name);
    else if (e.isFile()) names.push(name);
  }
};
walk('');
names.sort();
const bodies = names.map((n) => fs.readFileSync(path.join(folder, n)));
const head = 'slimepack\n' + names.map((n, i) => `${bodies[i].length} ${n}\n`).join('') + '\n';
fs.writeFileSync(out, Buffer.concat([Buffer.from(head, 'utf8'), ...bodies]));
