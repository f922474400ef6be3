#!/usr/bin/env bash
# Instructions per frame under callgrind with single-threaded GL (LP_NUM_THREADS=0): a count that
# does not move with the machine's load, unlike milliseconds. Runs COMMAND twice, with N1 and N2
# frames (the word FRAMES in its arguments and VORNIX_BENCH_FRAMES in its environment), and
# divides the difference of the two totals by N2 - N1, so start-up and loading cancel out. Only
# the main thread counts (it does the fill too, without driver threads): the audio thread's
# work follows the wall clock, which valgrind stretches.
# Usage: bench/instructions-per-frame.sh N1 N2 COMMAND [ARGS...]
#   e.g. bench/instructions-per-frame.sh 60 180 build/vornix --headless --scene battle --frames FRAMES
#        bench/instructions-per-frame.sh 20 60 build/engine_bench --benchmark_filter=Grouped
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,9p' "$0"; exit 2; }
n1=$1 n2=$2
shift 2
work=$(mktemp -d /tmp/vornix-callgrind-XXXXXX)
trap 'rm -rf "$work"' EXIT

total() {  # frames -> instructions of the whole run
  local args=() a
  for a in "${cmd[@]}"; do args+=("${a//FRAMES/$1}"); done
  LP_NUM_THREADS=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VORNIX_BENCH_FRAMES=$1 \
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/out.$1" \
    "${args[@]}" >"$work/log.$1" 2>&1
  sed -n 's/^summary: //p' "$work/out.$1-01"
}
cmd=("$@")
a=$(total "$n1")
b=$(total "$n2")
awk -v a="$a" -v b="$b" -v n1="$n1" -v n2="$n2" 'BEGIN {
  printf "instructions: %.1f M after %d frames, %.1f M after %d\n", a / 1e6, n1, b / 1e6, n2
  printf "instructions per frame: %.2f M\n", (b - a) / (n2 - n1) / 1e6
}'
