// The service worker: everything the game needs is kept on the first visit, so it starts offline after it.
// The file list and its version are filled in when the site is made; a new build makes a new cache.
const VERSION = '@VERSION@';
const PRECACHE = @PRECACHE@;
const CACHE = 'quorvandell-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PRECACHE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quorvandell-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself, whatever its query (the save's name, a seed): the kept copy, refreshed when online.
  // Other pages beside it (the login's return page, the benchmark page) come from the network.
  if (request.mode === 'navigate') {
    if (!url.pathname.endsWith('/') && !url.pathname.endsWith('/index.html')) return;
    event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match('index.html').then((kept) => kept || fetch(request))));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((kept) => kept || fetch(request))));
});
