#!/usr/bin/env bash
# Each stage against the floor: build/battle_bench's BM_Stage/N (stage N from its start, the
# squadron circling) in a real window, then bench/peer/minimal_gles2 (SDL2 and GLES2 alone)
# drawing that run's fill (opaque and blended pixels, quads, draw calls per frame) in the same
# window, with the game's rasteriser thread count; runs interleaved, medians of CPU per frame
# shown (every thread) and of the main thread's CPU, and the ratio game / floor.
# A measuring tool, not a test: nothing here runs in CI. Needs Xvfb (tools/compare-peer.sh
# installs it).
# Usage: bench/stage-floor.sh [--stages "0 1 ... 7"] [--runs N] [--frames N] [--display :N]
#                             [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stages="0 1 2 3 4 5 6 7" runs=3 frames=1200 display_wanted=:77 build=$root/build
while [ $# -gt 0 ]; do
  case $1 in
    --stages) stages=$2; shift ;;
    --runs) runs=$2; shift ;;
    --frames) frames=$2; shift ;;
    --display) display_wanted=$2; shift ;;
    --build) build=$2; shift ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "stage-floor.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
[[ $display_wanted =~ ^:[0-9]+$ ]] || { echo "--display takes :N" >&2; exit 2; }
for b in battle_bench minimal_gles2; do
  [ -x "$build/$b" ] || { echo "no $build/$b; build first" >&2; exit 1; }
done
n=${display_wanted#:}
{ [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; } && { echo "display $display_wanted is in use" >&2; exit 1; }
work=$(mktemp -d /tmp/vornix-floor-XXXXXX)
Xvfb "$display_wanted" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display_wanted
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done

counter() { tr ' ' '\n' <"$1" | sed -n "s/^$2=\([0-9.]*\)\(k\{0,1\}\)$/\1 \2/p" | head -n 1 |
  awk '{print $2 == "k" ? $1 * 1000 : $1}'; }
echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
for r in $(seq "$runs"); do
  for s in $stages; do
    out=$work/game.$s.$r
    VORNIX_BENCH_WINDOW=1 VORNIX_BENCH_FRAMES=$frames "$build/battle_bench" \
      --benchmark_filter="^BM_Stage/$s/" >"$out" 2>&1 || { tail "$out" >&2; exit 1; }
    threads=$(sed -n 's/.*: \([0-9]*\) rasteriser threads.*/\1/p' "$out" | head -n 1)
    grep '^BM_Stage' "$out" >"$out.line"
    LP_NUM_THREADS=${threads:-1} "$build/minimal_gles2" --frames "$frames" \
      --opaque "$(counter "$out.line" fill_last_ground)" \
      --blended "$(counter "$out.line" pixels_blended_mean)" \
      --quads "$(counter "$out.line" quads_mean | awk '{printf "%d", $1 + 0.5}')" \
      --calls "$(counter "$out.line" draw_calls_mean | awk '{printf "%d", $1 + 0.5}')" \
      >"$work/floor.$s.$r"
    echo "$s $(counter "$out.line" cpu_ms_per_frame) $(counter "$out.line" main_cpu_ms_mean)" \
      "$(sed -n 's/.*cpu_ms_per_frame=\([0-9.]*\) main_cpu_ms_mean=\([0-9.]*\).*/\1 \2/p' "$work/floor.$s.$r")" \
      >>"$work/rows"
    echo "run $r stage $s: $(tail -n 1 "$work/rows" | cut -d' ' -f2-)"
  done
done
echo
echo "medians of $runs run(s), $frames frames each, CPU ms per frame shown (all threads / main thread)"
printf "%-6s %12s %12s %12s %12s %8s\n" stage game game-main floor floor-main ratio
for s in $stages; do
  awk -v s="$s" '$1 == s' "$work/rows" | awk '
    function med(c,   i, j, t, v) {
      for (i = 1; i <= NR; i++) v[i] = col[c, i]
      for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++) if (v[j] < v[i]) {t = v[i]; v[i] = v[j]; v[j] = t}
      return NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    }
    {for (c = 2; c <= 5; c++) col[c, NR] = $c; stage = $1}
    END {printf "%-6s %12.2f %12.2f %12.2f %12.2f %8.2f\n", stage, med(2), med(3), med(4), med(5),
         med(2) / med(4)}'
done
