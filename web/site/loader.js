// Loads the game's three files (vorthane.js, vorthane.wasm, vorthane.data)
// and checks each against the build's manifest (build.json, written by
// web/SiteManifest.cmake: every file's size and SHA-256 digest) before the
// game sees it, so a file cut short, missing or from another build ends
// with a message in words instead of a game that never starts or breaks at
// its first key. A server that accepts and never answers is given up on
// after a while, and the copy the service worker keeps is used instead.
'use strict';

window.VorthaneLoader = (function () {
  var gameFiles = ['vorthane.js', 'vorthane.wasm', 'vorthane.data'];
  // No answer, or no further bytes, for this long: the network is gone.
  var answerMilliseconds = 8000;

  function Damaged(name, how) {
    this.message = 'The game\u2019s files are damaged or incomplete (' + name + ' ' + how +
      '). Reload the page to try again.';
  }

  function NoAnswer() {
    this.message = 'The server does not answer, and no copy of the game is kept in this ' +
      'browser yet. Reload the page to try again.';
  }

  // The whole body of `url`, reporting each arrival of bytes; a status
  // other than 200 is a Damaged file, silence a NoAnswer.
  function fetchBytes(url, name, init, onBytes) {
    var controller = new AbortController();
    var timer = null;
    var wait = function () {
      clearTimeout(timer);
      timer = setTimeout(function () {
        controller.abort();
      }, answerMilliseconds);
    };
    wait();
    var options = Object.assign({ signal: controller.signal }, init);
    return fetch(url, options).then(function (response) {
      if (!response.ok) {
        throw new Damaged(name, response.status === 404 ? 'is missing' :
          'could not be read: ' + response.status);
      }
      var reader = response.body.getReader();
      var chunks = [];
      var length = 0;
      var next = function () {
        return reader.read().then(function (part) {
          if (part.done) return;
          wait();
          chunks.push(part.value);
          length += part.value.length;
          if (onBytes) onBytes(part.value.length);
          return next();
        });
      };
      return next().then(function () {
        clearTimeout(timer);
        var bytes = new Uint8Array(length);
        var at = 0;
        chunks.forEach(function (chunk) {
          bytes.set(chunk, at);
          at += chunk.length;
        });
        return bytes.buffer;
      });
    }).catch(function (error) {
      clearTimeout(timer);
      if (error instanceof Damaged) throw error;
      // The network failed or fell silent: the worker's copy, if it has one.
      return kept(name).then(function (bytes) {
        if (bytes) return bytes;
        throw new NoAnswer();
      });
    });
  }

  function kept(name) {
    if (!window.caches) return Promise.resolve(null);
    return caches.keys().then(function (stores) {
      var ours = stores.filter(function (store) { return store.indexOf('vorthane') === 0; });
      return ours.reduce(function (found, store) {
        return found.then(function (bytes) {
          if (bytes) return bytes;
          return caches.open(store).then(function (cache) {
            return cache.match(name, { ignoreSearch: true });
          }).then(function (response) {
            return response ? response.arrayBuffer() : null;
          });
        });
      }, Promise.resolve(null));
    }).catch(function () { return null; });
  }

  // The SHA-256 digest in hexadecimal, or null where the browser offers
  // none (SubtleCrypto needs a secure origin): the size is checked then.
  function digestOf(bytes) {
    if (!window.crypto || !crypto.subtle) return Promise.resolve(null);
    return crypto.subtle.digest('SHA-256', bytes).then(function (hash) {
      return Array.from(new Uint8Array(hash), function (b) {
        return b.toString(16).padStart(2, '0');
      }).join('');
    });
  }

  function check(name, bytes, want) {
    if (bytes.byteLength !== want.size) {
      return Promise.reject(new Damaged(name, 'has ' + bytes.byteLength + ' of ' + want.size +
        ' bytes'));
    }
    return digestOf(bytes).then(function (digest) {
      if (digest !== null && digest !== want.sha256) {
        throw new Damaged(name, 'is not this build\u2019s');
      }
      return bytes;
    });
  }

  function manifest() {
    return fetchBytes('build.json', 'build.json', { cache: 'no-store' }).then(function (bytes) {
      try {
        var build = JSON.parse(new TextDecoder().decode(bytes));
        if (build && build.files && gameFiles.every(function (n) { return n in build.files; })) {
          return build;
        }
      } catch (e) {}
      throw new Damaged('build.json', 'cannot be read');
    });
  }

  // The page's own files (all but the game's three) as the browser's cache
  // holds them, against the manifest: a server that sends no Cache-Control
  // lets a browser keep an old page.js beside a new index.html. Once per
  // build and visit, a page found stale is fetched again past the cache and
  // reloaded; true when the reload is on its way.
  function refreshStalePage(build) {
    var pageFiles = Object.keys(build.files).filter(function (n) {
      return gameFiles.indexOf(n) < 0;
    });
    // The page itself is the document's own address, as the browser keeps it.
    var here = location.href.replace(/[?#].*$/, '');
    var addressOf = function (name) {
      return name === 'index.html' && /\/(index\.html)?$/.test(here) ? here : name;
    };
    return Promise.all(pageFiles.map(function (name) {
      return fetch(addressOf(name), { cache: 'force-cache' }).then(function (response) {
        return response.ok ? response.arrayBuffer() : new ArrayBuffer(0);
      }).then(function (bytes) {
        return check(name, bytes, build.files[name]).then(function () { return null; },
          function () { return name; });
      }, function () { return null; });
    })).then(function (stale) {
      stale = stale.filter(Boolean);
      var marker = 'vorthane-refreshed';
      if (stale.length === 0 || sessionStorage.getItem(marker) === build.id) return false;
      sessionStorage.setItem(marker, build.id);
      return Promise.all(stale.map(function (name) {
        return fetch(addressOf(name), { cache: 'reload' }).catch(function () {});
      })).then(function () {
        location.reload();
        return true;
      });
    });
  }

  // Loads and checks the game, then starts it with `Module` (the page's
  // settings for Emscripten): the checked bytes are handed over, so nothing
  // is fetched twice. `ui.progress(done, total)` follows the download;
  // `ui.fail(message)` is called once with what went wrong.
  function load(Module, ui) {
    var build = null;
    var done = 0;
    return manifest().then(function (found) {
      build = found;
      return refreshStalePage(build);
    }).then(function (reloading) {
      if (reloading) return;
      var total = 0;
      gameFiles.forEach(function (n) { total += build.files[n].size; });
      ui.progress(0, total);
      return Promise.all(gameFiles.map(function (name) {
        var want = build.files[name];
        // The digest in the address: an old copy in the HTTP cache is
        // never taken for this build's.
        return fetchBytes(name + '?v=' + want.sha256.slice(0, 16), name, {}, function (count) {
          done += count;
          ui.progress(done, total);
        }).then(function (bytes) { return check(name, bytes, want); });
      })).then(function (loaded) {
        Module['wasmBinary'] = loaded[1];
        Module['getPreloadedPackage'] = function () { return loaded[2]; };
        var script = document.createElement('script');
        script.src = URL.createObjectURL(new Blob([loaded[0]], { type: 'text/javascript' }));
        document.body.appendChild(script);
      });
    }).catch(function (error) {
      ui.fail(error && error.message ? error.message :
        'The game could not be loaded. Reload the page to try again.');
    });
  }

  return { load: load };
})();
