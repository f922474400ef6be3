#!/usr/bin/env bash
# Builds the web version into build-web/ (vornix.js, vornix.wasm, vornix.data and the page's
# files: a static site), installing what is missing first (tools/install-deps.sh web).
# Extra arguments go to the CMake configure step; BUILD_WEB_DIR and BUILD_TYPE pick the build,
# JOBS bounds its parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh web

BUILD_WEB_DIR=${BUILD_WEB_DIR:-build-web}
# Debian's emscripten runs its JS optimiser on this machine's node, which finds acorn only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Its prebuilt system libraries live in a cache folder that is read-only to other users: a copy
# of it under the build lets emcc add what it lacks without root.
cache=$(em-config CACHE)
if [ ! -w "$cache" ]; then
  export EM_CACHE="$PWD/$BUILD_WEB_DIR/emcache"
  [ -d "$EM_CACHE" ] || cp -r "$cache" "$EM_CACHE"
fi

config=(-G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}")
if [ "${CI:-}" = true ]; then config+=(-DVORNIX_WERROR=ON); fi
emcmake cmake -S . -B "$BUILD_WEB_DIR" "${config[@]}" "$@"
cmake --build "$BUILD_WEB_DIR" -j "${JOBS:-$(nproc)}"
# The offline copy is kept per build: the service worker carries a hash of everything it caches,
# so browsers see a new worker exactly when the build changed, and swap their copy for the new one.
stamp=$(cd "$BUILD_WEB_DIR" && cat vornix.js vornix.wasm vornix.data index.html manifest.webmanifest \
          icons/*.png | sha256sum | cut -c1-16)
sed -i "s/^const BUILD = .*;$/const BUILD = '$stamp';/" "$BUILD_WEB_DIR/sw.js"
echo "web build ready in $BUILD_WEB_DIR/ (tools/serve-web.sh serves it)"
