#!/usr/bin/env bash
# Builds Vornix and starts the game, installing missing Debian packages first.
# Arguments go to the game, e.g. ./run.sh --window 640x960 or ./run.sh --show-fps.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
# JOBS bounds the build's parallelism, as for ./test.sh (default: every core).
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target vornix
exec "$BUILD_DIR/vornix" "$@"
