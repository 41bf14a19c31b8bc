// A small static file server for the built site, on the loopback address only.
// It gzips what compresses (as a real host would), so the sizes the browser
// reports are transfer sizes, and sends the types the page needs (the wasm
// must be application/wasm for streaming compilation).
//
//   node web/tools/serve.mjs [site folder] [port]      (port 0: any free one)
//   import { serve } from './serve.mjs'; const s = await serve(dir, 0); s.port; s.close();
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon',
};
const COMPRESS = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg']);

export function serve(root, port = 0, host = '127.0.0.1') {
  root = path.resolve(root);
  const gz = new Map();  // path -> { mtime, body }: each file is compressed once
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405).end(); return; }
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { res.writeHead(400).end(); return; }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n'); return; }
      const ext = path.extname(file);
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        // The service worker keeps the offline copy; the server never caches,
        // so a new build is seen at once.
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      };
      let body = fs.readFileSync(file);
      if (COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let c = gz.get(file);
        if (!c || c.mtime !== st.mtimeMs) gz.set(file, c = { mtime: st.mtimeMs, body: zlib.gzipSync(body, { level: 9 }) });
        body = c.body;
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const port = server.address().port;
      resolve({ port, url: `http://${host}:${port}/`, close: () => new Promise((r) => server.close(r)), server });
    });
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const dir = process.argv[2] || 'build/web/site';
  const port = Number(process.argv[3] ?? 8080);
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: no index.html in ${dir}: run make web first`);
    process.exit(1);
  }
  const s = await serve(dir, port);
  console.log(`serving ${dir} on ${s.url} (Ctrl-C to stop)`);
}
