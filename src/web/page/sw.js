// The offline copy: the page, the game's three files and the page's own files, kept in one cache
// per build, so a second visit starts without the network. tools/build-web.sh writes the build's
// hash into BUILD; a new hash makes the browser install this worker afresh, which fetches the new
// build into a new cache and drops the old one.
'use strict';

const BUILD = 'dev';
const CACHE = 'vornix-' + BUILD;
const FILES = ['./', 'vornix.js', 'vornix.wasm', 'vornix.data', 'manifest.webmanifest',
               'icons/icon-180.png', 'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  // cache: 'reload' skips the HTTP cache, so the copy is the server's current build, not a mix.
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('vornix-') && k !== CACHE)
                                                      .map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page is one file whatever its query (?scene=..., ?store=...); the rest is looked up as is.
  // An unstamped (development) build goes to the network first, so a rebuild shows at once.
  const key = request.mode === 'navigate' ? './' : request;
  const fromCache = () => caches.open(CACHE).then((cache) => cache.match(key, {ignoreSearch: request.mode === 'navigate'}));
  if (BUILD === 'dev') {
    event.respondWith(fetch(request).catch(() => fromCache().then((hit) => hit || Response.error())));
    return;
  }
  event.respondWith(fromCache().then((hit) => hit || fetch(request)));
});
