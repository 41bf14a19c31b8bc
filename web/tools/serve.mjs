// A small static file server for the built site, on the loopback address only.
// It compresses what compresses (as a real host would: brotli when the browser
// takes it, else gzip; the build's .br and .gz files beside the originals when
// they exist), so the sizes the browser reports are transfer sizes, and sends
// the types the page needs (the wasm must be application/wasm for streaming
// compilation).
//
// Caching as a real host should be set up for this site: the build's hashed
// files (name.0123456789abcdef.ext) never change, so they are cached for a
// year as immutable; everything else (the page, the worker, the manifest) is
// revalidated on every use by its ETag, which costs a 304 and no body.
//
//   node web/tools/serve.mjs [site folder] [port]      (port 0: any free one)
//   import { serve } from './serve.mjs'; const s = await serve(dir, 0); s.port; s.close();
//   s.sent()      bytes written to every connection so far (headers included)
//   s.requests    [{ path, status, encoding, bytes }] in order
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png', '.webp': 'image/webp', '.ico': 'image/x-icon',
};
const COMPRESS = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg']);
// name.<16 hex digits>.ext: written once by the build, never changed.
export const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

// What the browser accepts, best first: 'br', 'gzip' or ''.
function pickEncoding(header) {
  const accepted = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name) accepted.set(name, q ? Number(q.slice(2)) : 1);
  }
  if (accepted.get('br') > 0) return 'br';
  if (accepted.get('gzip') > 0) return 'gzip';
  return '';
}

export function serve(root, port = 0, host = '127.0.0.1') {
  root = path.resolve(root);
  const packed = new Map();  // path + encoding -> { mtime, body }: each file is compressed once
  const requests = [];
  const sockets = new Set();
  let closedBytes = 0;
  const compressed = (file, st, encoding, body) => {
    const key = file + '\0' + encoding;
    let c = packed.get(key);
    if (c && c.mtime === st.mtimeMs) return c.body;
    const beside = file + (encoding === 'br' ? '.br' : '.gz');
    let out;
    if (fs.existsSync(beside) && fs.statSync(beside).mtimeMs >= st.mtimeMs) out = fs.readFileSync(beside);
    else if (encoding === 'br') out = zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
    else out = zlib.gzipSync(body, { level: 9 });
    packed.set(key, c = { mtime: st.mtimeMs, body: out });
    return c.body;
  };
  const server = http.createServer((req, res) => {
    const log = { path: req.url, status: 0, encoding: '', bytes: 0 };
    requests.push(log);
    const send = (status, headers, body) => {
      log.status = status;
      log.bytes = body ? body.length : 0;
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') { send(405, {}); return; }
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { send(400, {}); return; }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep)) { send(403, {}); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { send(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found\n')); return; }
      const ext = path.extname(file);
      let body = fs.readFileSync(file);
      const etag = '"' + crypto.createHash('sha1').update(body).digest('hex').slice(0, 20) + '"';
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'ETag': etag,
        'X-Content-Type-Options': 'nosniff',
      };
      if (COMPRESS.has(ext)) headers['Vary'] = 'Accept-Encoding';
      if (req.headers['if-none-match'] === etag) { send(304, headers); return; }
      const encoding = COMPRESS.has(ext) ? pickEncoding(req.headers['accept-encoding']) : '';
      if (encoding) {
        body = compressed(file, st, encoding, body);
        headers['Content-Encoding'] = encoding;
        log.encoding = encoding;
      }
      headers['Content-Length'] = body.length;
      send(200, headers, body);
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => { closedBytes += socket.bytesWritten; sockets.delete(socket); });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const port = server.address().port;
      resolve({
        port, url: `http://${host}:${port}/`, server, requests,
        sent: () => closedBytes + [...sockets].reduce((s, k) => s + k.bytesWritten, 0),
        close: () => new Promise((r) => { server.close(r); for (const s of sockets) s.destroy(); }),
      });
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
  try {
    const s = await serve(dir, port);
    console.log(`serving ${dir} on ${s.url} (Ctrl-C to stop)`);
  } catch (e) {
    if (e.code === 'EADDRINUSE') {
      console.error(`serve: port ${port} on 127.0.0.1 is taken (another server is running?); ` +
                    `pick another with PORT=..., e.g. make serve PORT=8081`);
      process.exit(1);
    }
    throw e;
  }
}
