#!/usr/bin/env bash
# Serves the web build (build-web/, made by tools/build-web.sh) as a static site on 127.0.0.1,
# with the MIME types the browser insists on (.wasm must be application/wasm to stream-compile).
# --port N (default 8080; 0 picks a free one), --lan to listen on every address so a phone on the
# same network can open it (off by default), --dir DIR for another build. Prints the address(es)
# to open, then serves until interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: tools/serve-web.sh [--port N] [--lan] [--dir DIR]" >&2
  exit 2
}
port=8080
host=127.0.0.1
dir=${BUILD_WEB_DIR:-build-web}
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || usage; port=$2; shift 2 ;;
    --lan) host=0.0.0.0; shift ;;
    --dir) [ $# -ge 2 ] || usage; dir=$2; shift 2 ;;
    -h | --help) usage ;;
    *) echo "serve-web: unknown option $1" >&2; usage ;;
  esac
done
case "$port" in '' | *[!0-9]*) echo "serve-web: --port takes a number" >&2; exit 2 ;; esac
if [ ! -f "$dir/index.html" ] || [ ! -f "$dir/vornix.wasm" ]; then
  echo "serve-web: no web build in $dir/ (run tools/build-web.sh first)" >&2
  exit 1
fi
lan_addresses=""
if [ "$host" = 0.0.0.0 ]; then lan_addresses=$(hostname -I 2>/dev/null || true); fi

exec python3 -u - "$host" "$port" "$dir" "$lan_addresses" <<'PY'
import functools
import http.server
import sys

host, port, root, lan = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].split()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # Revalidate every time: a rebuild shows on the next load (answered 304 when unchanged);
        # the service worker keeps the offline copy, not the HTTP cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        sys.stderr.write("serve-web: %s %s\n" % (self.address_string(), fmt % args))


server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=root))
port = server.server_address[1]
if lan:
    for address in lan:
        if ":" not in address:
            print(f"serving {root}/ at http://{address}:{port}/ (the offline copy needs a secure "
                  "origin: on a phone it works from http://localhost only)")
print(f"serving {root}/ at http://127.0.0.1:{port}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
