// The game's icon, drawn in code: a glossy green slime dome on a pink tile.
// Pixels are computed from signed distances with one pixel of antialiasing, so
// every size is sharp; the SVG below is the same drawing for the tab icon.

// Straight RGBA, row 0 at the top. maskable: the tile fills the square (the
// launcher cuts its own shape) and the slime keeps inside the 80 % safe zone.
export function drawIcon(size, { maskable = false } = {}) {
  const px = new Uint8ClampedArray(size * size * 4);
  const aa = 1 / size;
  const s = maskable ? 0.78 : 1.0;  // shrink the drawing into the safe zone
  const cov = (d) => Math.min(1, Math.max(0, 0.5 - d / aa));
  const mix = (a, b, t) => a + (b - a) * t;
  for (let j = 0; j < size; ++j) {
    for (let i = 0; i < size; ++i) {
      const x0 = (i + 0.5) / size, y0 = (j + 0.5) / size;
      // Drawing space, centred on the tile.
      const x = (x0 - 0.5) / s + 0.5, y = (y0 - 0.5) / s + 0.5;
      let r = 0, g = 0, b = 0, a = 0;
      const over = (cr, cg, cb, ca) => {
        r = mix(r, cr, ca); g = mix(g, cg, ca); b = mix(b, cb, ca);
        a = ca + a * (1 - ca);
      };
      // Tile: a rounded square, or the whole square when maskable.
      let tile = 1;
      if (!maskable) {
        const q = 0.5 - 0.06, rad = 0.2;
        const dx = Math.max(Math.abs(x0 - 0.5) - (q - rad), 0), dy = Math.max(Math.abs(y0 - 0.5) - (q - rad), 0);
        tile = cov(Math.hypot(dx, dy) - rad);
      }
      if (tile > 0) {
        const t = y0;
        over(mix(255, 246, t), mix(226, 182, t), mix(242, 222, t), tile);
      }
      // Shadow under the slime.
      {
        const d = Math.hypot((x - 0.5) / 0.31, (y - 0.79) / 0.045) - 1;
        over(120, 40, 90, 0.18 * cov(d * 0.04) * tile);
      }
      // The dome: an ellipse, taller above its middle than below.
      const cy = 0.6;
      const ry = y < cy ? 0.3 : 0.17;
      const dn = Math.hypot((x - 0.5) / 0.34, (y - cy) / ry) - 1;
      const body = cov(dn * 0.3);
      if (body > 0) {
        const ty = Math.min(1, Math.max(0, (y - 0.3) / 0.47));
        const rim = Math.min(1, Math.max(0, 1 + dn * 2.2));  // darker towards the edge
        const lr = mix(150, 40, ty) * (1 - 0.25 * rim);
        const lg = mix(246, 196, ty) * (1 - 0.12 * rim);
        const lb = mix(214, 168, ty) * (1 - 0.15 * rim);
        over(lr, lg, lb, body * tile);
        // Gloss: a tilted ellipse and a dot.
        const ang = -0.45, c = Math.cos(ang), sn = Math.sin(ang);
        const hx = x - 0.39, hy = y - 0.44;
        const ux = hx * c - hy * sn, uy = hx * sn + hy * c;
        over(255, 255, 255, 0.9 * cov((Math.hypot(ux / 0.1, uy / 0.045) - 1) * 0.045) * tile);
        over(255, 255, 255, 0.85 * cov(Math.hypot(x - 0.545, y - 0.39) - 0.022) * tile);
        // Eyes and a smile, so it reads as a friendly thing at 48 px.
        for (const ex of [0.42, 0.58]) over(40, 60, 70, cov(Math.hypot((x - ex) / 0.8, y - 0.6) - 0.028) * tile);
        const sm = Math.abs(Math.hypot(x - 0.5, y - 0.62) - 0.06) - 0.011;
        if (y > 0.64) over(40, 60, 70, cov(sm) * tile);
      }
      const k = (j * size + i) * 4;
      px[k] = r; px[k + 1] = g; px[k + 2] = b; px[k + 3] = a * 255;
    }
  }
  return px;
}

export const iconSvg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<defs>
<linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe2f2"/><stop offset="1" stop-color="#f6b6de"/></linearGradient>
<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#96f6d6"/><stop offset="1" stop-color="#28c4a8"/></linearGradient>
</defs>
<rect x="6" y="6" width="88" height="88" rx="20" fill="url(#t)"/>
<ellipse cx="50" cy="79" rx="31" ry="4.5" fill="#782a5a" opacity="0.18"/>
<path d="M16 60 A34 30 0 0 1 84 60 A34 17 0 0 1 16 60 Z" fill="url(#s)"/>
<ellipse cx="39" cy="44" rx="10" ry="4.5" fill="#fff" opacity="0.9" transform="rotate(-26 39 44)"/>
<circle cx="54.5" cy="39" r="2.2" fill="#fff" opacity="0.85"/>
<ellipse cx="42" cy="60" rx="2.2" ry="2.8" fill="#283c46"/><ellipse cx="58" cy="60" rx="2.2" ry="2.8" fill="#283c46"/>
<path d="M45 65.5 Q50 69 55 65.5" stroke="#283c46" stroke-width="2.2" fill="none" stroke-linecap="round"/>
</svg>
`;

// The same drawing as an element of a page: a decoration, hidden from screen
// readers, its gradients' ids kept apart from the page's own.
export function iconSvgInline() {
  return iconSvg.trim()
    .replace(' xmlns="http://www.w3.org/2000/svg"', ' aria-hidden="true" focusable="false"')
    .replace(/id="(\w+)"/g, 'id="icon-$1"').replace(/url\(#(\w+)\)/g, 'url(#icon-$1)')
    .replaceAll('\n', '');
}
