// The game's icon at the icon theme's sizes, from the drawing the web page
// uses: node icons.mjs OUT_DIR APP_ID writes OUT_DIR/hicolor/NxN/apps/APP_ID.png
// for each size and OUT_DIR/hicolor/scalable/apps/APP_ID.svg.
import fs from 'node:fs';
import path from 'node:path';
import { drawIcon, iconSvg } from '../web/tools/icon.mjs';
import { encodePng } from '../web/tools/png.mjs';

const [out, id] = process.argv.slice(2);
if (!out || !id) {
  console.error('usage: node icons.mjs OUT_DIR APP_ID');
  process.exit(2);
}
for (const px of [16, 22, 24, 32, 48, 64, 128, 256, 512]) {
  const dir = path.join(out, 'hicolor', `${px}x${px}`, 'apps');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, `${id}.png`), encodePng(px, px, drawIcon(px)));
}
const svg = path.join(out, 'hicolor', 'scalable', 'apps');
fs.mkdirSync(svg, { recursive: true });
fs.writeFileSync(path.join(svg, `${id}.svg`), iconSvg);
