// The service worker: every file of one build in one cache, so the game
// installs to the home screen and plays offline after the first visit. The
// build fills in the version (a hash of the files) and the list.
//
// The page registers it after its first frame, when the page has loaded
// everything it needs. Every file but the page and the manifest is named
// after its content and kept by the HTTP cache for good, so the copies here
// come from that cache, not from the network: a first visit downloads each
// file once. The page and the manifest are asked for again, and a server
// with ETags answers 304.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'slime-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES);
    // One copy of the page under both of its addresses.
    const page = await fetch('./');
    if (!page.ok) throw new Error('the page: HTTP ' + page.status);
    await cache.put('./', page.clone());
    await cache.put('index.html', page);
  })());
  // No skipWaiting: a page that started on the old build keeps getting the old
  // files (its slime.js and slime.wasm must match); the new build takes over
  // once every old page is closed.
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('slime-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();  // the first visit's page is served from here too
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page under any query string (test flags, launcher parameters) is the one page.
    const hit = await cache.match(req, { ignoreSearch: req.mode === 'navigate' });
    if (hit) return hit;
    try {
      return await fetch(req);
    } catch (e) {
      if (req.mode === 'navigate') {
        const page = await cache.match('./');
        if (page) return page;
      }
      throw e;
    }
  })());
});
