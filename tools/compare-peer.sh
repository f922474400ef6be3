#!/usr/bin/env bash
# Plays Vornix and a peer game (Chromium B.S.U.) side by side in real windows under Xvfb and
# prints what a displayed frame costs each: CPU per frame shown (utime+stime of the process from
# /proc over the frames it presented), frames per second, peak RSS (VmHWM), CPU while minimised,
# and Vornix's launch to first frame (from before its exec to the "first frame shown" line of its
# vornix.log, the median of short launches to frame 2 without the frame-rate overlay, as a player
# starts it). Vornix plays a battle through a replay that circles the squadron
# (tools/circle-replay.sh); the peer plays with fire held down through xdotool.
# A measuring tool, not a test: nothing here runs in CI.
#
# Usage: tools/compare-peer.sh [options]
#   --vornix-only       play Vornix alone
#   --window WxH        Vornix's window in points (default 512x768; the peer stays at 800x600)
#   --seconds N         measured seconds per game and run (default 30)
#   --runs N            interleaved runs, medians printed (default 1)
#   --cpus LIST         pin both games to these cores (taskset -c LIST), e.g. 0,1
#   --binary PATH       the game (default build/vornix)
#   --profile FILE      settings.json the battle starts from (default: fighter and companions
#                       at level 8 and diamonds for save-mes, so long runs stay in the battle)
#   --no-minimise       skip the minimised measurement
#   --breakdown         where Vornix's resident memory is at the end of each run (from smaps)
#   --heavy             Vornix under the heaviest load instead of the circling battle: the
#                       fighter and the six companions at their top levels, power 8, the type-9
#                       boss firing its fans while waves keep coming (build/battle_bench's
#                       BM_HeaviestLoad in the window, which measures itself; implies
#                       --vornix-only and --no-minimise; prints the longest frame as well)
#   --path              Vornix's whole path instead of the circling battle: build/path_bench in
#                       the window (loading, title, menu, equipment shop, battle with pause,
#                       stage changes, game over and result, fighter upgrade, Underworld, boss
#                       battle), which measures itself; prints per scene change the median over
#                       the runs of its longest frame and of the longest gap between shown frames
#                       (implies --vornix-only and --no-minimise; ignores --seconds)
#   --panels            the frames under the battle's panels against the floor: build/path_bench
#                       in the window, as it is and again with every frame drawn whole
#                       (VORNIX_BENCH_NO_BACKDROP=1), then build/minimal_gles2 (SDL + GLES2 alone,
#                       none of the engine) drawing each of those frames' layers: the ground, the
#                       battle's blended area in sprites, the dim and the panel's own pixels, from
#                       the fill path_bench counted; prints per frame (play,
#                       pause, game over, result, and the cross-fades into the menu and the
#                       battle) the median CPU of a settled frame of each and the ratios to the
#                       floor (implies --vornix-only and --no-minimise; ignores --seconds)
#   --display :N        the X display to start Xvfb on (default the first free one of :90-:120)
#   --screenshot FILE   with --heavy: a PNG of the last frame of the last run
#   --launches N        short launches per run for launch to first frame (default 5)
#   --launch-only       Vornix's launch alone (no battle, no peer)
# LP_NUM_THREADS and the other driver variables pass through to both games as set by the caller.
# Installs Xvfb, xdotool and the peer through apt-get when they are missing (root or sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

vornix_only=0 window=512x768 seconds=30 runs=1 cpus="" minimise=1 breakdown=0 heavy=0
launches=5 launch_only=0 path=0 panels=0
binary=$root/build/vornix
bench=$root/build/battle_bench
path_bench=$root/build/path_bench
display_wanted="" shot=""
profile=""
while [ $# -gt 0 ]; do
  case $1 in
    --vornix-only) vornix_only=1 ;;
    --window) window=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --runs) runs=$2; shift ;;
    --cpus) cpus=$2; shift ;;
    --binary) binary=$2; shift ;;
    --profile) profile=$2; shift ;;
    --no-minimise) minimise=0 ;;
    --breakdown) breakdown=1 ;;
    --heavy) heavy=1 vornix_only=1 minimise=0 ;;
    --path) path=1 vornix_only=1 minimise=0 ;;
    --panels) panels=1 vornix_only=1 minimise=0 ;;
    --display) display_wanted=$2; shift ;;
    --screenshot) shot=$2; shift ;;
    --launches) launches=$2; shift ;;
    --launch-only) launch_only=1 vornix_only=1 minimise=0 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare-peer.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
[[ $window =~ ^[0-9]+x[0-9]+$ ]] || { echo "--window takes WxH, not '$window'" >&2; exit 2; }
[[ $launches =~ ^[1-9][0-9]*$ ]] || { echo "--launches takes a count, not '$launches'" >&2; exit 2; }
[ $launch_only = 0 ] || [ $heavy = 0 ] || { echo "--launch-only and --heavy exclude each other" >&2; exit 2; }
[ -z "$display_wanted" ] || [[ $display_wanted =~ ^:[0-9]+$ ]] ||
  { echo "--display takes :N, not '$display_wanted'" >&2; exit 2; }
[ -x "$binary" ] || { echo "no game at $binary; build first" >&2; exit 1; }
[ $heavy = 0 ] || [ -x "$bench" ] || { echo "no benchmark at $bench; build first" >&2; exit 1; }
[ $path = 0 ] || [ -x "$path_bench" ] || { echo "no benchmark at $path_bench; build first" >&2; exit 1; }
floor=$root/build/minimal_gles2
if [ $panels = 1 ]; then
  { [ -x "$path_bench" ] && [ -x "$floor" ]; } || { echo "no path_bench or minimal_gles2 in build/; build first" >&2; exit 1; }
  [ $path = 0 ] && [ $heavy = 0 ] && [ $launch_only = 0 ] || { echo "--panels goes alone" >&2; exit 2; }
  [ "$window" = 512x768 ] || { echo "--panels plays at 512x768 only" >&2; exit 2; }
fi
if [ $path = 1 ] && { [ $heavy = 1 ] || [ $launch_only = 1 ]; }; then
  echo "--path excludes --heavy and --launch-only" >&2
  exit 2
fi
[ $path = 0 ] || [ "$window" = 512x768 ] || { echo "--path plays at 512x768 only" >&2; exit 2; }
[ $heavy = 0 ] || [ "$window" = 512x768 ] || { echo "--heavy plays at 512x768 only" >&2; exit 2; }
peer=/usr/games/chromium-bsu

# --- packages ---------------------------------------------------------------------------------
need=(xvfb xdotool)
[ $vornix_only = 1 ] || need+=(chromium-bsu)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; elif command -v sudo >/dev/null; then SUDO=sudo; else
    echo "Missing packages. Run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# --- the X server -----------------------------------------------------------------------------
work=$(mktemp -d /tmp/vornix-compare-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=""
if [ -n "$display_wanted" ]; then
  n=${display_wanted#:}
  { [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; } && { echo "display $display_wanted is in use" >&2; exit 1; }
  display=$display_wanted
else
  for n in $(seq 90 120); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    display=:$n
    break
  done
fi
[ -n "$display" ] || { echo "no free X display between :90 and :120" >&2; exit 1; }
Xvfb "$display" -screen 0 2400x2400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }

hz=$(getconf CLK_TCK)
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime, children excluded
switches() {  # context switches of every thread of process $1 so far
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'
}
hwm_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
now() { date +%s.%N; }
shown() { grep -o 'frames shown: [0-9]*' "$1" | tail -n 1 | awk '{print $3}'; }

# Waits for the next "frames shown" line of log $1 and prints "count wall cpu-ticks switches"
# of pid $2
# read right after it, so the frame count and the CPU belong to the same moment.
sample_at_next_line() {
  local log=$1 pid=$2 before after
  before=$(grep -c 'frames shown:' "$log" || true)
  for _ in $(seq 200); do
    after=$(grep -c 'frames shown:' "$log" || true)
    [ "$after" -gt "$before" ] && break
    sleep 0.01
  done
  local t c
  t=$(now)
  c=$(cpu_ticks "$pid")
  echo "$(shown "$log") $t $c $(switches "$pid")"
}

# A window of process $1 (the newest mapped one), waiting for it to appear.
window_of() {
  local w=""
  for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -n 1 || true)
    [ -n "$w" ] && break
    sleep 0.05
  done
  echo "$w"
}

# CPU share of one core that process $1 takes over $2 s while its window $3 is minimised.
minimised_share() {
  local pid=$1 secs=$2 win=$3 c0 c1
  xdotool windowminimize "$win" 2>/dev/null || true
  sleep 0.5
  # Without a window manager nothing iconifies on request; unmapping is what a minimise does.
  if xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$win"; then
    xdotool windowunmap "$win"
    echo "unmapped (no window manager took the iconify request)" >"$work/minimised-by"
  else
    echo "xdotool windowminimize" >"$work/minimised-by"
  fi
  sleep 1
  c0=$(cpu_ticks "$pid")
  sleep "$secs"
  c1=$(cpu_ticks "$pid")
  xdotool windowmap "$win" 2>/dev/null || true
  awk -v d=$((c1 - c0)) -v hz="$hz" -v s="$secs" 'BEGIN {printf "%.1f", 100 * d / hz / s}'
}

min_secs=$((seconds < 10 ? seconds : 10))

# Resident memory of process $1 by where it lives: the GL driver's compiler (LLVM) and driver
# code, the other libraries' and the game's code, the main heap, other anonymous memory.
rss_breakdown() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6; if (name == "") name = "[anon]"}
       /^Rss:/ {
         k = "other anonymous (thread stacks, arenas, driver buffers)"
         if (name ~ /libLLVM/) k = "LLVM library (the driver'"'"'s shader compiler)"
         else if (name ~ /_dri\.so/) k = "GL driver library"
         else if (name ~ /vornix$/) k = "the game'"'"'s code"
         else if (name ~ /\.so/) k = "other libraries"
         else if (name == "[heap]") k = "main heap (textures, driver and game objects)"
         else if (name ~ /^\//) k = "other files"
         kb[k] += $2; total += $2 }
       END { for (k in kb) printf "  %7.1f MB  %s\n", kb[k] / 1024, k; printf "  %7.1f MB  total\n", total / 1024 }' \
    "/proc/$1/smaps" | sort -rn
}

# The heaviest load in the window for $seconds s after the benchmark's 4 s warm-up; prints the
# fields of run_vornix ("-" for what it does not measure) and the longest frame (update, draw and
# swap, ms). The figures are the benchmark's own: CPU of every thread of the process over the
# measured frames, frames shown per wall-clock second, peak RSS.
run_heavy() {
  local out=$work/heavy.out
  VORNIX_BENCH_WINDOW=1 VORNIX_BENCH_FRAMES=$((seconds * 60)) \
    VORNIX_BENCH_SCREENSHOT=$work/heavy.png "${pin[@]}" "$bench" \
    --benchmark_filter='^BM_HeaviestLoad/' >"$out" 2>&1 || {
    echo "the heavy benchmark failed:" >&2
    tail "$out" >&2
    exit 1
  }
  grep -q 'fps_shown=' "$out" || { echo "the heavy benchmark measured nothing:" >&2; tail "$out" >&2; exit 1; }
  [ -z "$shot" ] || cp "$work/heavy.png" "$shot"
  tr ' ' '\n' <"$out" | awk -F= '
    NF == 2 {v[$1] = $2}
    END {printf "%.2f %.1f %.1f - - - %.2f\n", v["cpu_ms_per_frame"], v["fps_shown"],
         v["peak_rss_mb"], v["frame_ms_worst"]
         printf "%s %s %s %s %s %s %s %s %s %s\n", v["frames_over_16.7ms"], v["update_ms_worst"],
         v["draw_ms_worst"], v["shown_gap_ms_worst"], v["shown_gaps_over_25ms"],
         v["pixels_shaded_mean"], v["overdraw_mean"], v["quads_mean"], v["fill_last_window"],
         v["fill_last_ground"] >"/dev/stderr"}' \
    2>>"$work/heavy.extra"
}

# The whole path in the window, once; appends its per-change lines to $work/path.runs as
# "run|change|longest ms|gap ms|over" and prints the run's longest frame.
run_path() {
  local out=$work/path.out
  VORNIX_BENCH_WINDOW=1 "${pin[@]}" "$path_bench" >"$out" 2>&1 || {
    echo "the path benchmark failed:" >&2
    tail "$out" >&2
    exit 1
  }
  grep -q '^longest frame of the path' "$out" || { echo "the path benchmark did not finish:" >&2; tail "$out" >&2; exit 1; }
  sed -n 's/^\(.*[^ ]\) \{1,\}frames \{1,\}[0-9]\{1,\} \{1,\}longest \{1,\}\([0-9.]*\) ms.* gap \{1,\}\([0-9.]*\) ms \{1,\}over 16.7 ms \{1,\}\([0-9]*\).*/\1|\2|\3|\4/p' "$out" |
    awk -v r="$1" '{print r "|" $0}' >>"$work/path.runs"
  sed -n 's/^longest frame of the path: \([0-9.]*\) ms.*/\1/p' "$out"
}

# Seconds from just before one exec of Vornix to its first frame shown: a fresh data folder, the
# loading screen's first frame, no overlay; the game's own log line holds the wall clock.
launch_once() {
  local data=$work/launch-data t0 first
  rm -rf "$data" && mkdir -p "$data"
  t0=$(now)
  "${pin[@]}" "$binary" --window "$window" --frames 2 --data-dir "$data" >"$work/launch.out" 2>&1 ||
    { echo "vornix failed to launch:" >&2; cat "$work/launch.out" >&2; exit 1; }
  first=$(sed -n 's/.*first frame shown at \([0-9.]*\).*/\1/p' "$data/vornix.log" | head -n 1)
  [ -n "$first" ] || { echo "no first frame in vornix.log (a build from before it was logged?)" >&2; exit 1; }
  awk -v a="$t0" -v b="$first" 'BEGIN {printf "%.3f\n", b - a}'
  sed -n 's/.*to the first frame: //p' "$data/vornix.log" >>"$work/launch-steps"
}
# The median of --launches launches.
launch_median() {
  for _ in $(seq "$launches"); do launch_once; done | sort -g |
    awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# One Vornix run; prints "cpu_ms_per_frame fps peak_mb minimised_pct launch_s switches_per_frame".
run_vornix() {
  local launch
  launch=$(launch_median)
  if [ $launch_only = 1 ]; then
    echo "- - - - $launch -"
    return
  fi
  local data=$work/vornix-data log=$work/vornix.log replay=$work/circle.replay
  rm -rf "$data" && mkdir -p "$data"
  if [ -n "$profile" ]; then cp "$profile" "$data/settings.json"; else
    echo '{"Player1Level": 8, "ChildPlayer1Level": 8, "ChildPlayer2Level": 8, "ChildPlayer3Level": 8,
           "ChildPlayer4Level": 8, "ChildPlayer5Level": 8, "ChildPlayer6Level": 8,
           "Diamonds": 100000}' >"$data/settings.json"
  fi
  local frames=$(((seconds + min_secs + 20) * 60 + 150))
  "$root/tools/circle-replay.sh" --revive "$frames" "$window" >"$replay"
  "${pin[@]}" "$binary" --window "$window" --scene battle --replay "$replay" --frames "$frames" \
    --show-fps --data-dir "$data" >"$log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  # Into the battle and past the first frames of the circle (frame 150 + 2 s).
  for _ in $(seq 600); do
    [ "$(shown "$log")" -ge 270 ] 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "vornix exited early; log:" >&2; tail "$log" >&2; exit 1; }
    sleep 0.05
  done
  local s0 s1
  s0=$(sample_at_next_line "$log" "$pid")
  sleep "$((seconds - 1))"
  s1=$(sample_at_next_line "$log" "$pid")
  local hwm
  hwm=$(hwm_kb "$pid")
  [ $breakdown = 0 ] || rss_breakdown "$pid" >>"$work/breakdown"
  local minpct=-
  if [ $minimise = 1 ]; then minpct=$(minimised_share "$pid" "$min_secs" "$(window_of "$pid")"); fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  read -r n0 t0 c0 x0 <<<"$s0"
  read -r n1 t1 c1 x1 <<<"$s1"
  awk -v n=$((n1 - n0)) -v c=$((c1 - c0)) -v t0="$t0" -v t1="$t1" -v hz="$hz" -v hwm="$hwm" \
    -v m="$minpct" -v launch="$launch" -v x=$((x1 - x0)) 'BEGIN {
      printf "%.2f %.1f %.1f %s %s %.1f\n", 1000 * c / hz / n, n / (t1 - t0), hwm / 1024, m,
        launch, x / n }'
}

# One peer run at its fixed 50 frames a second; prints the same fields ("-" for launch).
run_peer() {
  local home=$work/peer-home
  rm -rf "$home" && mkdir -p "$home"
  HOME=$home "${pin[@]}" "$peer" -w -na -v 2 >"$work/peer.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local win
  win=$(window_of "$pid")
  [ -n "$win" ] || { echo "the peer opened no window" >&2; exit 1; }
  sleep 2
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" Return  # new game from the menu
  sleep 2
  xdotool mousemove --window "$win" 400 450 mousedown 1  # fire held
  sleep 1
  local c0 c1 t0 t1 x0 x1
  t0=$(now)
  c0=$(cpu_ticks "$pid")
  x0=$(switches "$pid")
  sleep "$seconds"
  t1=$(now)
  c1=$(cpu_ticks "$pid")
  x1=$(switches "$pid")
  local hwm
  hwm=$(hwm_kb "$pid")
  xdotool mouseup 1
  local minpct=-
  if [ $minimise = 1 ]; then minpct=$(minimised_share "$pid" "$min_secs" "$win"); fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v c=$((c1 - c0)) -v t0="$t0" -v t1="$t1" -v hz="$hz" -v hwm="$hwm" -v m="$minpct" \
    -v x=$((x1 - x0)) 'BEGIN {
      n = 50 * (t1 - t0)
      printf "%.2f %.1f %.1f %s - %.1f\n", 1000 * c / hz / n, 50, hwm / 1024, m, x / n }'
}

echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
echo "GL: LP_NUM_THREADS=${LP_NUM_THREADS:-unset}${cpus:+, pinned to cores $cpus}; Vornix at $window"
# The frames --panels compares: path_bench's change, and what its settled line reports.
panel_rows=("equip -> battle|play" "battle: pause|pause" "battle: game over|game over"
  "battle: result|result")
# path_bench once in the window ($1: 1 for every frame drawn whole); appends
# "run|what|mode|cpu|fill|panel|whole|fade" lines to $work/panels.runs.
run_panels_vornix() {
  local out=$work/panels-$2.out
  VORNIX_BENCH_WINDOW=1 VORNIX_BENCH_NO_BACKDROP=$2 "${pin[@]}" "$path_bench" >"$out" 2>&1 || {
    echo "the path benchmark failed:" >&2
    tail "$out" >&2
    exit 1
  }
  # The floor gets the rasteriser threads the game chose (unless the caller set them).
  sed -n 's/.*: \([0-9]*\) rasteriser threads.*/\1/p' "$out" | head -n 1 >"$work/lp-threads"
  local row change what
  for row in "${panel_rows[@]}" "title -> menu|fade into the menu" "menu -> equip|fade into the shop"; do
    change=${row%%|*} what=${row#*|}
    awk -v c="$change" -v w="$what" -v r="$1" -v m="$2" '
      index($0, c " ") == 1 {hit = 1; match($0, /last +[0-9.]+ Mpx/); fill = substr($0, RSTART, RLENGTH); gsub(/[^0-9.]/, "", fill); next}
      hit && /settled:/ {
        cpu = $3; panel = "-"; whole = "-"; fade = "-"
        if (match($0, /own +[0-9.]+ Mpx/)) {panel = substr($0, RSTART + 4, RLENGTH - 8); gsub(/ /, "", panel)}
        if (match($0, /drawn whole +[0-9.]+/)) {whole = substr($0, RSTART + 12, RLENGTH - 12); gsub(/ /, "", whole)}
        if (match($0, /cross-fade: cpu +[0-9.]+/)) {fade = substr($0, RSTART, RLENGTH); sub(/.* /, "", fade)}
        print r "|" w "|" m "|" cpu "|" fill "|" panel "|" whole "|" fade; exit }' "$out" >>"$work/panels.runs"
  done
}
if [ $panels = 1 ]; then
  window_px=$((512 * 768))
  for r in $(seq "$runs"); do
    run_panels_vornix "$r" 0
    run_panels_vornix "$r" 1
    # The floor for each frame, from this run's fill: the ground is the window, the battle's
    # blended area is the play frame's fill over it, a panel adds the dim and its own pixels.
    sprites=$(awk -F'|' -v r="$r" -v w=$window_px '$1 == r && $2 == "play" && $3 == 0 {printf "%.0f", $5 * 1e6 - w}' "$work/panels.runs")
    for row in "${panel_rows[@]}"; do
      what=${row#*|}
      args=(--opaque "$window_px" --blended "$sprites")
      if [ "$what" != play ]; then
        own=$(awk -F'|' -v r="$r" -v w="$what" '$1 == r && $2 == w && $3 == 0 {printf "%.0f", $6 * 1e6}' "$work/panels.runs")
        args+=(--dim 128 --panel "$own")
      fi
      threads=${LP_NUM_THREADS:-$(cat "$work/lp-threads")}
      cpu=$(LP_NUM_THREADS=${threads:-1} "${pin[@]}" "$floor" "${args[@]}" --frames 300 | sed -n 's/.*cpu_ms_per_frame=\([0-9.]*\).*/\1/p')
      echo "$r|$what|floor|$cpu|-|-|-|-" >>"$work/panels.runs"
    done
    echo "run $r done"
  done
  echo
  echo "CPU of a settled frame in the window, medians of $runs run(s) (ms; every thread of the process)"
  printf "%-20s %12s %12s %12s %10s %10s\n" "" "Vornix" "drawn whole" "floor" "ratio" "whole/floor"
  awk -F'|' '
    function med(k,   n, i, j, t, v) {n = cnt[k]; for (i = 1; i <= n; i++) v[i] = V[k, i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) {t = v[i]; v[i] = v[j]; v[j] = t}
      return n == 0 ? "" : (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2)}
    {if (!($2 in seen)) {seen[$2] = 1; order[++n] = $2}
     k = $2 SUBSEP $3; V[k, ++cnt[k]] = $4
     if ($3 == 1 && $8 != "-") {f = $2 SUBSEP "fw"; V[f, ++cnt[f]] = $8}
     if ($3 == 0 && $8 != "-") {f = $2 SUBSEP "fp"; V[f, ++cnt[f]] = $8}}
    END {for (i = 1; i <= n; i++) {w = order[i]
      if (w ~ /^fade/) continue
      a = med(w SUBSEP 0); b = med(w SUBSEP 1); c = med(w SUBSEP "floor")
      printf "%-20s %12.2f %12.2f %12.2f %10.2f %10.2f\n", w, a, b, c, a / c, b / c}
      print ""; print "cross-fades: median CPU of a frame of the fade (ms), kept picture / drawn whole"
      for (i = 1; i <= n; i++) {w = order[i]; if (w !~ /^fade/) continue
        printf "%-20s %12.2f %12.2f\n", w, med(w SUBSEP "fp"), med(w SUBSEP "fw")}}' "$work/panels.runs"
  echo "floor: build/minimal_gles2, the same layers drawn every frame in calls of at most 170 quads, with"
  echo "  the game's rasteriser threads ($(cat "$work/lp-threads")); ratio: Vornix / floor"
  exit 0
fi
if [ $path = 1 ]; then
  for r in $(seq "$runs"); do echo "run $r: longest frame of the path $(run_path "$r") ms"; done
  echo
  echo "per scene change, medians of $runs run(s) in the window (ms; frames over 16.7 ms: the most in a run)"
  printf "%-28s %10s %10s %6s\n" "" "longest" "gap" "over"
  awk -F'|' '!($2 in seen) {seen[$2] = 1; order[++n] = $2}
             {k = $2; c[k]++; L[k, c[k]] = $3; G[k, c[k]] = $4; if ($5 > O[k]) O[k] = $5}
             function med(A, k, m,   i, j, t, v) {
               for (i = 1; i <= m; i++) v[i] = A[k, i]
               for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] + 0 < v[i] + 0) {t = v[i]; v[i] = v[j]; v[j] = t}
               return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
             }
             END {for (i = 1; i <= n; i++) {k = order[i]
                    printf "%-28s %10.2f %10.2f %6d\n", k, med(L, k, c[k]), med(G, k, c[k]), O[k]}}' \
    "$work/path.runs"
  exit 0
fi
for r in $(seq "$runs"); do
  if [ $heavy = 1 ]; then run_heavy >>"$work/vornix.runs"; else run_vornix >>"$work/vornix.runs"; fi
  [ $vornix_only = 1 ] || run_peer >>"$work/peer.runs"
  echo "run $r: vornix $(tail -n 1 "$work/vornix.runs")${vornix_only:+}$([ $vornix_only = 1 ] || echo "; peer $(tail -n 1 "$work/peer.runs")")"
done

# Median of column $2 of file $1 ("-" when the column holds none).
median() {
  awk -v k="$2" '$k != "-" {print $k}' "$1" | sort -g |
    awk '{v[NR] = $1} END {if (!NR) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
         else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
row() {  # label column unit
  local v p=-
  v=$(median "$work/vornix.runs" "$2")
  [ $vornix_only = 1 ] || p=$(median "$work/peer.runs" "$2")
  awk -v l="$1" -v v="$v" -v p="$p" -v u="$3" 'BEGIN {
    ratio = (v != "-" && p != "-" && p + 0 != 0) ? sprintf("%.2f", v / p) : "-"
    printf "%-42s %12s %12s %8s\n", l " (" u ")", v, p, ratio }'
}
echo
if [ $launch_only = 1 ]; then
  echo "medians of $runs run(s) of $launches launches each"
  printf "%-42s %12s %12s %8s\n" "" "Vornix" "peer" "ratio"
  row "launch to first frame" 5 s
else
  echo "medians of $runs run(s), $seconds s each"
  printf "%-42s %12s %12s %8s\n" "" "Vornix" "peer" "ratio"
  row "CPU per displayed frame" 1 ms
  row "frames per second" 2 fps
  row "peak RSS (VmHWM)" 3 MB
  row "CPU while minimised" 4 "% of a core"
  row "launch to first frame" 5 s
  row "context switches per frame" 6 "all threads"
fi
if [ $heavy = 1 ]; then
  row "longest frame" 7 ms
  echo "heavy load per run: frames over 16.7 ms, longest update and draw (ms), longest gap between"
  echo "  shown frames (ms), gaps over 25 ms; per frame: pixels shaded (collision tests' drawing"
  echo "  included), overdraw, quads; the last frame's fill in the window, of it the ground's:"
  sed 's/^/  /' "$work/heavy.extra"
fi
[ ! -f "$work/launch-steps" ] || {
  echo "Vornix's own account of each launch (vornix.log, \"to the first frame\"):"
  sed 's/^/  /' "$work/launch-steps"
}
[ ! -f "$work/breakdown" ] || { echo "Vornix's resident memory at the end of each run:"; cat "$work/breakdown"; }
[ ! -f "$work/minimised-by" ] || echo "minimised: $(cat "$work/minimised-by")"
[ $vornix_only = 1 ] ||
  echo "peer: Chromium B.S.U. at 800x600; its frames counted at its fixed 50 a second"
