// The page's service worker: after one visit the game plays offline. Every file of the build
// (the pictures of the page's language only: sw.js?lang=xx) is kept under one cache named for the
// build's version; a file is taken into it only when its bytes
// have the SHA-256 the build wrote, so a cache never mixes files of two builds (an old .js with a
// new .wasm). A new build fills its own cache while the old one still serves, and deletes the old
// cache when it takes over.
'use strict';

const BUILD = null; // filled by web/pack.mjs: { version, files: { name: sha256 }, byLanguage: { xx: [name] } }
const CACHE = `mokurin-${BUILD.version}`;
const LANGUAGE = new URL(self.location.href).searchParams.get('lang') || 'en';
// Another language's pictures are fetched only when the player switches to it.
const otherLanguages = new Set(
  Object.entries(BUILD.byLanguage || {}).flatMap(([l, names]) => (l === LANGUAGE ? [] : names)));

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Puts a build file into the cache if its bytes are the build's.
async function keep(cache, name, response) {
  if (!response.ok) return false;
  const body = await response.clone().arrayBuffer();
  if ((await sha256(body)) !== BUILD.files[name]) return false;
  await cache.put(name, response);
  return true;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of Object.keys(BUILD.files)) {
      if (otherLanguages.has(name) || (await cache.match(name))) continue;
      // Revalidated with the server: a file the browser already holds is not sent again.
      const response = await fetch(new Request(name, { cache: 'no-cache' }));
      if (!(await keep(cache, name, response))) throw new Error(`${name}: ${response.status} or not of this build`);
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
    const held = await cache.match(name);
    if (held) return held;
    // Not held yet (another language's pictures): from the network, and kept from now on.
    const response = await fetch(event.request);
    await keep(cache, name, response.clone()).catch(() => false);
    return response;
  })());
});
