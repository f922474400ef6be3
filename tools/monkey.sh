#!/usr/bin/env bash
# Random play over every screen: for each seed and each screen vornix knows, plays the replay of
# tools/monkey.py headless twice from a fresh store and checks that the game exits cleanly (no
# crash, no sanitizer report when the build has them) and that both runs end in the same dump.
# Usage: tools/monkey.sh [FRAMES] [SEEDS] [BUILD_DIR]
#   FRAMES per run (default 20000), SEEDS a space-separated list (default "1 2 3"),
#   BUILD_DIR holds the vornix binary (default build; CI passes its sanitizer build).
#   MONKEY_WINDOW sets the window size in points (default 512x768; odd sizes are welcome).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-20000}
seeds=${2:-"1 2 3"}
binary="${3:-$root/build}/vornix"
window=${MONKEY_WINDOW:-512x768}
[ -x "$binary" ] || { echo "no game binary at $binary; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
headless=$root/tools/run-headless.sh

# The screens by name, as the game lists them for a name it does not know.
screens=$( ("$headless" "$binary" --headless --scene '?' 2>&1 || true) | sed -n 's/.*(known: \(.*\))$/\1/p' | tr -d ',')
[ -n "$screens" ] || { echo "monkey: cannot list the screens" >&2; exit 1; }

runs=0
for seed in $seeds; do
  python3 "$root/tools/monkey.py" "$seed" "$frames" "$window" >"$work/monkey.replay"
  for screen in $screens; do
    for pass in 1 2; do
      rm -rf "$work/data"
      if ! "$headless" "$binary" --headless --frames "$frames" --window "$window" --scene "$screen" \
        --data-dir "$work/data" --replay "$work/monkey.replay" --dump-state "$work/dump$pass.json" \
        >"$work/log$pass.txt" 2>&1; then
        tail -n 40 "$work/log$pass.txt" >&2
        echo "monkey: seed $seed on '$screen' failed (pass $pass):" \
          "tools/monkey.py $seed $frames $window" >&2
        exit 1
      fi
    done
    if ! cmp -s "$work/dump1.json" "$work/dump2.json"; then
      diff "$work/dump1.json" "$work/dump2.json" | head -n 20 >&2
      echo "monkey: seed $seed on '$screen' ends differently in two runs" >&2
      exit 1
    fi
    runs=$((runs + 1))
  done
done
echo "monkey: $runs runs of $frames frames in $window (seeds $seeds; screens $screens)," \
  "each twice, same end"
