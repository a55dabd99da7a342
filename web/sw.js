// The page's service worker: after one visit the game plays offline. Every file of the build is
// kept under one cache named for the build's version; a file is taken into it only when its bytes
// have the SHA-256 the build wrote, so a cache never mixes files of two builds (an old .js with a
// new .wasm). A new build fills its own cache while the old one still serves, and deletes the old
// cache when it takes over.
'use strict';

const BUILD = null; // filled by web/pack.mjs: { version, files: { name: sha256 } }
const CACHE = `mokurin-${BUILD.version}`;

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, sum] of Object.entries(BUILD.files)) {
      if (await cache.match(name)) continue;
      // Revalidated with the server: a file the browser already holds is not sent again.
      const response = await fetch(new Request(name, { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      const body = await response.clone().arrayBuffer();
      if ((await sha256(body)) !== sum) throw new Error(`${name} is not of this build`);
      await cache.put(name, response);
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('mokurin-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// The build's files from the cache, the page whatever its address says after the path (step mode,
// language); anything else from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !(name in BUILD.files)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(event.request);
  })());
});
