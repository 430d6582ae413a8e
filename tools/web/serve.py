#!/usr/bin/env python3
"""Serves the browser build's static site on 127.0.0.1.

    serve.py SITE_DIR [PORT]

Prints the address once it listens. PORT 0 (the default when not given: 8000)
takes any free port, which the printed address then names.
"""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile WebAssembly while it downloads only when the server
    # names its type; the service worker must never come from a stale cache.
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".data": "application/octet-stream",
                             ".webmanifest": "application/manifest+json"})

    def end_headers(self):
        if self.path.endswith("sw.js"):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py SITE_DIR [PORT]")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("Vorthane is served at http://127.0.0.1:%d/ (Ctrl+C stops it)" % server.server_address[1],
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
