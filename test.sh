#!/usr/bin/env bash
# Builds Vornix and runs the whole test suite, installing missing Debian packages first.
# Extra arguments go to the CMake configure step; BUILD_DIR and BUILD_TYPE pick the build.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
config=(-G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
# Continuous integration treats every warning as an error.
if [ "${CI:-}" = true ]; then config+=(-DVORNIX_WERROR=ON); fi

cmake -S . -B "$BUILD_DIR" "${config[@]}" "$@"
# JOBS bounds the build's and the tests' parallelism (default: every core).
jobs=${JOBS:-$(nproc)}
cmake --build "$BUILD_DIR" -j "$jobs"
cd "$BUILD_DIR"
# Every test runs headless: offscreen Mesa, dummy audio.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j "$jobs"
