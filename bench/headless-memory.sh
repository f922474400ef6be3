#!/usr/bin/env bash
# Headless memory benchmark: peak RSS of a short and of longer headless runs of a battle flown by
# tools/circle-replay.sh --revive from a level-8 profile with diamonds for save-mes (so long runs
# stay in the battle), with the game's own choice of rasteriser threads (LP_NUM_THREADS unset)
# unless --threads says.
# Usage: bench/headless-memory.sh [--threads N] [--window WxH] [BINARY] [SHORT] [LONG...]
#   (default: build/vornix, 600 frames against 6,000 and 60,000)
# Prints every peak in MB and its ratio to the short run's; exits 1 when a longer run peaks more
# than 10% above the short one (memory that grows with the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
threads="" window=""
while [ $# -gt 0 ]; do
  case $1 in
    --threads) threads=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    *) break ;;
  esac
done
bin=${1:-$root/build/vornix}
short=${2:-600}
if [ $# -gt 2 ]; then longs=("${@:3}"); else longs=(6000 60000); fi
if [ -n "$threads" ]; then export LP_NUM_THREADS=$threads; else unset LP_NUM_THREADS; fi

peak_kb() {  # frames -> peak resident set of one headless run, in kB
  local data
  data=$(mktemp -d /tmp/vornix-mem-XXXXXX)
  echo '{"Player1Level": 8, "ChildPlayer1Level": 8, "ChildPlayer2Level": 8, "ChildPlayer3Level": 8,
         "ChildPlayer4Level": 8, "ChildPlayer5Level": 8, "ChildPlayer6Level": 8,
         "Diamonds": 100000}' >"$data/settings.json"
  "$root/tools/circle-replay.sh" --revive "$1" "${window:-512x768}" >"$data/circle.replay"
  /usr/bin/time -f '%M' -o "$data/rss" "$bin" --headless --frames "$1" --data-dir "$data" \
    --scene battle --replay "$data/circle.replay" ${window:+--window "$window"} >/dev/null 2>&1
  cat "$data/rss"
  rm -rf "$data"
}

echo "threads: ${LP_NUM_THREADS:-chosen by the game, LP_NUM_THREADS unset}${window:+, window $window}"
a=$(peak_kb "$short")
printf 'peak RSS after %d frames: %.1f MB\n' "$short" "$(awk -v a="$a" 'BEGIN {print a / 1024}')"
status=0
for long in "${longs[@]}"; do
  b=$(peak_kb "$long")
  awk -v a="$a" -v b="$b" -v l="$long" 'BEGIN {
    printf "peak RSS after %d frames: %.1f MB, %.3f of the short run (limit 1.100)\n", l, b / 1024, b / a
    exit (b > 1.1 * a) ? 1 : 0
  }' || status=1
done
exit $status
