#!/usr/bin/env bash
# Headless memory benchmark: peak RSS of a short and a long headless run of the battle (no input),
# with the GL driver's default threads unless LP_NUM_THREADS is set by the caller.
# Usage: bench/headless-memory.sh [BINARY] [SHORT_FRAMES] [LONG_FRAMES]
# Prints both peaks in MB and their ratio; exits 1 when the long run peaks more than 10% above
# the short one (memory that grows with the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/vornix}
short=${2:-600}
long=${3:-6000}

peak_kb() {  # frames -> peak resident set of one headless run, in kB
  local data
  data=$(mktemp -d /tmp/vornix-mem-XXXXXX)
  /usr/bin/time -f '%M' -o "$data/rss" "$bin" --headless --frames "$1" --data-dir "$data" \
    >/dev/null 2>&1
  cat "$data/rss"
  rm -rf "$data"
}

a=$(peak_kb "$short")
b=$(peak_kb "$long")
echo "threads: ${LP_NUM_THREADS:-driver default}"
awk -v a="$a" -v b="$b" -v s="$short" -v l="$long" 'BEGIN {
  printf "peak RSS after %d frames: %.1f MB\n", s, a / 1024
  printf "peak RSS after %d frames: %.1f MB\n", l, b / 1024
  printf "long / short: %.3f (limit 1.100)\n", b / a
  exit (b > 1.1 * a) ? 1 : 0
}'
