// The loopback server (make serve, and every browser test) serves the site
// as a host should: hashed files for good, the page revalidated by ETag,
// brotli or gzip as the browser takes them; a port already taken is said
// plainly, with the variable that picks another.
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { SITE } from './harness.mjs';
import { serve } from '../../web/tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let s;
before(async () => { s = await serve(SITE, 0); });
after(async () => { await s?.close(); });

const wasmName = () => fs.readdirSync(SITE).find((f) => /^slime\.[0-9a-f]{16}\.wasm$/.test(f));

test('hashed files are kept for good; the page is asked for again and costs a 304', async () => {
  const wasm = await fetch(s.url + wasmName());
  assert.equal(wasm.status, 200);
  assert.match(wasm.headers.get('cache-control'), /immutable/);
  assert.match(wasm.headers.get('cache-control'), /max-age=31536000/);

  const page = await fetch(s.url);
  assert.equal(page.headers.get('cache-control'), 'no-cache');
  const etag = page.headers.get('etag');
  assert.ok(etag, 'the page has an ETag');
  const again = await fetch(s.url, { headers: { 'If-None-Match': etag } });
  assert.equal(again.status, 304);
  assert.equal((await again.arrayBuffer()).byteLength, 0);
});

test('brotli when the browser takes it, else gzip, the same bytes either way', async () => {
  const name = wasmName();
  const plain = fs.readFileSync(path.join(SITE, name));
  for (const [accept, encoding, unpack] of [['br, gzip', 'br', zlib.brotliDecompressSync],
                                            ['gzip', 'gzip', zlib.gunzipSync]]) {
    // Node's fetch would unpack the body itself.
    const res = await new Promise((resolve, reject) => {
      http.get(s.url + name, { headers: { 'Accept-Encoding': accept } }, (r) => {
        const chunks = [];
        r.on('data', (c) => chunks.push(c));
        r.on('end', () => resolve({ headers: r.headers, body: Buffer.concat(chunks) }));
      }).on('error', reject);
    });
    assert.equal(res.headers['content-encoding'], encoding);
    assert.ok(res.body.length < plain.length / 2, `${encoding} is smaller`);
    assert.ok(unpack(res.body).equals(plain), `${encoding} unpacks to the file`);
  }
});

test('a port already taken is named with the variable that picks another', async () => {
  const blocker = net.createServer();
  await new Promise((r) => blocker.listen(0, '127.0.0.1', r));
  const port = blocker.address().port;
  try {
    const run = spawnSync(process.execPath, [path.join(here, '../../web/tools/serve.mjs'), SITE, String(port)],
                          { encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, 1);
    assert.match(run.stderr, new RegExp(`port ${port}.*taken`));
    assert.match(run.stderr, /PORT=/);
  } finally {
    blocker.close();
  }
});
