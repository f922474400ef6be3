#!/usr/bin/env bash
# Installs the Debian packages Vornix needs to build, test and regenerate its content.
# Runs apt-get as root (or through sudo); otherwise prints the exact command and stops.
# `tools/install-deps.sh web` installs instead what the web build (tools/build-web.sh) and its
# browser tests need, so that the desktop's commands never pay for them.
set -euo pipefail

PACKAGES=()
if [ "${1:-}" = web ]; then
  # emscripten (its own clang, the file packager, IDBFS), header-only stb_image/stb_truetype and
  # JSON, the labels' font, and the browser the tests drive through node
  PACKAGES+=(cmake ninja-build emscripten libstb-dev nlohmann-json3-dev fonts-liberation2)
  PACKAGES+=(chromium)
  # node and npm may come from another packaging of Node.js than Debian's; any that runs will do
  command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
else
  # Build and engine
  PACKAGES+=(build-essential cmake ninja-build pkg-config)
  PACKAGES+=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev)
  PACKAGES+=(libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 fonts-liberation2)
  PACKAGES+=(nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev)
  # Formatter (tools/format.sh) and sanitizer runtimes
  PACKAGES+=(clang-format)
  PACKAGES+=(libclang-rt-14-dev)
  # Fuzz targets (tools/fuzz.sh): libFuzzer comes with clang and the runtimes above
  PACKAGES+=(clang)
  # Benchmarks (bench/headless-memory.sh reads peak RSS through it)
  PACKAGES+=(time)
  # The JNI platform side (jni.h) and its test against a real Java VM
  PACKAGES+=(default-jdk-headless)
  # The install test checks the installed desktop entry and metainfo with their validators, and
  # builds the Debian package (cpack -G DEB reads the runtime dependencies through dpkg-shlibdeps)
  # and checks it with lintian
  PACKAGES+=(desktop-file-utils appstream dpkg-dev lintian)
  # Content generator (tools/gen_resources.py)
  PACKAGES+=(python3 python3-pil python3-numpy sox libsox-fmt-mp3 lame fonts-dejavu-core)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
