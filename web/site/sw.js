// Keeps a copy of the page and the game, so the game plays offline once it
// has been loaded. The copy is taken when the worker is installed, from the
// browser's own cache where it can (the page has just loaded every file),
// and refreshed whenever a file comes from the network. The network comes
// first while there is one: a new build is never hidden behind an old copy.
'use strict';

var store = 'vorthane';
var files = ['./', 'index.html', 'page.js', 'style.css', 'icon.png',
  'vorthane.js', 'vorthane.wasm', 'vorthane.data',
  'fit.js', 'touch.js', 'touch.css', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(store).then(function (cache) {
    return Promise.all(files.map(function (name) {
      var request = new Request(name, { cache: 'force-cache' });
      return fetch(request).then(function (response) {
        if (response.ok) return cache.put(name, response);
      });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(store).then(function (cache) { cache.put(request, copy); });
    }
    return response;
  }, function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
