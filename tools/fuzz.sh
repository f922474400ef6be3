#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, ASan, UBSan) and runs each for
# SECONDS (default 60) from its committed seed corpus; new inputs go to a scratch directory.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]   (targets: store replay; default both)
# A crash or sanitizer report stops the run, leaves the input in the build directory
# (FUZZ_BUILD_DIR, default build-fuzz) and fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store replay)
build=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}

"$root/tools/install-deps.sh"
CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  echo "== fuzz $t for ${seconds}s =="
  # The store reads files up to 1 MB: its inputs must reach the sizes where nesting alone could
  # exhaust the stack (tens of thousands of levels, over 100 KB).
  max_len=4096
  [ "$t" = store ] && max_len=262144
  if ! "$build/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/$t-" "$scratch/$t" \
    "$root/tests/fuzz/corpus/$t" >"$scratch/$t.log" 2>&1; then
    tail -n 60 "$scratch/$t.log" >&2
    echo "fuzz $t: failed; the input is in $build/$t-*" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$t.log" || true
done
