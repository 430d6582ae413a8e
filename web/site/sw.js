// Keeps one whole build of the page and the game, so the game plays offline
// once it has been loaded, and a new build never mixes with an old one.
//
// The build writes its manifest in below (web/SiteManifest.cmake): the
// build's id and every file's size and SHA-256 digest. A new build is a new
// worker. It takes its copy of the build, checked against the manifest,
// while the old worker still serves the old build whole, and takes over
// once its copy is whole. The page asks for the check only once its game
// has started, and reloads on a new worker only before that (page.js): a
// battle in progress is never reloaded, and the next visit gets the new
// build.
'use strict';

var build = /*BUILD*/null;
var store = 'vorthane-' + build.id;
// A server that accepts and never answers must not hold the page: after
// this long the worker answers from its copy where it has one.
var answerMilliseconds = 8000;

function digestOf(bytes) {
  return crypto.subtle.digest('SHA-256', bytes).then(function (hash) {
    return Array.from(new Uint8Array(hash), function (b) {
      return b.toString(16).padStart(2, '0');
    }).join('');
  });
}

// The bytes of `name` exactly as the manifest has them, or a failure.
function fetchChecked(name, mode) {
  var want = build.files[name];
  return fetch(new Request(name + '?v=' + want.sha256.slice(0, 16), { cache: mode }))
    .then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      var type = response.headers.get('Content-Type');
      return response.arrayBuffer().then(function (bytes) {
        if (bytes.byteLength !== want.size) throw new Error(name + ': wrong size');
        return digestOf(bytes).then(function (digest) {
          if (digest !== want.sha256) throw new Error(name + ': wrong digest');
          return new Response(bytes, { headers: type ? { 'Content-Type': type } : {} });
        });
      });
    });
}

// The browser's own cache first (the page has just loaded every file), the
// network when that copy is not this build's.
function keep(cache, name) {
  return fetchChecked(name, 'force-cache').catch(function () {
    return fetchChecked(name, 'reload');
  }).then(function (response) {
    return cache.put(name, response);
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(store).then(function (cache) {
    // The manifest too, for a page the worker does not control (a reload
    // past it) that finds the network silent.
    return Promise.all(Object.keys(build.files).map(function (name) {
      return keep(cache, name);
    }).concat(cache.put('build.json', new Response(JSON.stringify(build),
      { headers: { 'Content-Type': 'application/json' } }))));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name !== store && name.indexOf('vorthane') === 0;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

function withTimeout(promise) {
  return new Promise(function (resolve, reject) {
    var timer = setTimeout(function () { reject(new Error('no answer')); }, answerMilliseconds);
    promise.then(function (value) {
      clearTimeout(timer);
      resolve(value);
    }, function (error) {
      clearTimeout(timer);
      reject(error);
    });
  });
}

// The name of a file of the build a request asks for, or null.
function buildFileOf(url) {
  var scope = self.registration.scope;
  if (url.href.indexOf(scope) !== 0) return null;
  var name = url.href.slice(scope.length).replace(/[?#].*$/, '');
  if (name === '') name = 'index.html';
  return name === 'build.json' || name in build.files ? name : null;
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  var name = buildFileOf(url);
  if (name === 'build.json') {
    event.respondWith(new Response(JSON.stringify(build),
      { headers: { 'Content-Type': 'application/json' } }));
    return;
  }
  if (name !== null) {
    event.respondWith(caches.open(store).then(function (cache) {
      return cache.match(name);
    }).then(function (kept) {
      return kept || withTimeout(fetch(request));
    }));
    return;
  }
  event.respondWith(withTimeout(fetch(request)).catch(function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
