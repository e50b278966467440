'use strict';
// The page's offline copy: the player's files of one build, kept in a cache named by the build's
// hash (written in at build time), so that a new player never runs with an old data file. The
// files the page fetches later (a code page's fonts, the SoundFont) join that cache when first
// fetched. A new build's worker fills its own cache while the old one still serves, and takes
// over when the page's tabs are closed; the old cache is removed then.
const kVersion = '@TORVEL_WEB_VERSION@';
const kCache = `torvel-${kVersion}`;
const kPlayerFiles = [@TORVEL_WEB_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kPlayerFiles.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('torvel-') && name !== kCache).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    // The page under any address parameters is the one page.
    const cached = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok && response.status === 200) cache.put(request, response.clone());
    return response;
  })());
});
