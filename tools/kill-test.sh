#!/usr/bin/env bash
# Kills what saves the profile with SIGKILL at random moments and checks after each kill that no
# saved progress was lost. Two kinds of run:
#   store  the store harness (store_kill_worker) saving as fast as it can: the store must load at
#          once as one whole save, never an older one than the last the worker finished.
#   game   the game itself, headless, playing recorded replays along the whole path (purchases
#          from the sandbox store and the equipment shop, upgrades, a run's result, the
#          Underworld's unlock and a boss win), killed at a random moment of the replay. Each
#          replay is first played to its end once, which gives the saves it makes in order (the
#          checksums of vornix.log's "settings: saved" lines). After a kill, settings.json must
#          be the last save the killed game logged or the one after it, settings.json.prev the
#          one before it (or the same), and a restart of the game on the folder must load it
#          without a word of damage, say it removed any temporary the kill left, and credit a
#          purchase still pending exactly once.
# Usage: tools/kill-test.sh [--store|--game|--all] [--count N] [--seed S] [--build DIR]
#                           [--replays "NAME ..."] [--worker PATH]
#   --count kills of each kind run (default 50), --seed the random moments (default 1), --build
#   the build directory (default build/), --replays the game's replays (default: the whole path),
#   --worker the store harness (default BUILD/store_kill_worker). Default: --all.
#   Prints a summary per kind; exits non-zero at the first kill that lost anything, keeping its
#   folder (named in the message).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kinds="store game" count=50 seed=1 build="$root/build" worker="" replays=""
while [ $# -gt 0 ]; do
  case $1 in
    --store) kinds=store ;;
    --game) kinds=game ;;
    --all) kinds="store game" ;;
    --count) count=$2; shift ;;
    --seed) seed=$2; shift ;;
    --build) build=$2; shift ;;
    --replays) replays=$2; shift ;;
    --worker) worker=$2; shift ;;
    *) echo "usage: $0 [--store|--game|--all] [--count N] [--seed S] [--build DIR]" \
         "[--replays \"NAME ...\"] [--worker PATH]" >&2; exit 2 ;;
  esac
  shift
done
case $count in '' | *[!0-9]*) echo "--count takes a number" >&2; exit 2 ;; esac
RANDOM=$seed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  local kept
  kept=$(mktemp -d /tmp/kill-test-failed-XXXXXX)
  cp -r "$1/." "$kept" 2>/dev/null || true
  echo "kill test: FAILED: $2 (its folder is kept in $kept)" >&2
  exit 1
}

# --- the store harness -------------------------------------------------------------------------
store_run() {
  worker=${worker:-"$build/store_kill_worker"}
  [ -x "$worker" ] || { echo "no worker at $worker; build first" >&2; exit 1; }
  local dir="$work/store" last=0 first_save=-1 empty_kills=0 n pid
  mkdir -p "$dir"
  for ((i = 1; i <= count; i++)); do
    "$worker" save "$dir" &
    pid=$!
    # 0 to 150 ms: some kills land during start-up and the first open, most inside a flush (one
    # takes tens of milliseconds: two files, each fsynced with its directory).
    sleep "$(printf '0.%03d' $((RANDOM % 151)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    n=$("$worker" check "$dir" "$last") || fail "$dir" "store kill $i of $count"
    [ "$n" -eq "$last" ] && empty_kills=$((empty_kills + 1))
    [ "$first_save" -lt 0 ] && first_save=$n
    last=$n
  done
  local left
  left=$(find "$dir" -name 'settings.json.*' ! -name settings.json.prev | wc -l)
  echo "kill test (store): $count kills, every load whole and current; $last saves flushed in" \
    "all, $empty_kills kills before a new save finished; $left stray files left"
  [ "$left" -eq 0 ] || fail "$dir" "stray files left"
}

# --- the game ----------------------------------------------------------------------------------
game=$build/vornix
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Plays replay $1 in folder $2 (fresh, with the replay's starting profile), in the background;
# sets $pid.
start_replay() {
  local replay=$root/tests/replays/$1.replay dir=$2 frames scene
  frames=$(sed -n 's/^# frames \([0-9][0-9]*\).*/\1/p' "$replay" | head -n 1)
  scene=$(sed -n 's/^# scene \([a-z][a-z]*\).*/\1/p' "$replay" | head -n 1)
  rm -rf "$dir" && mkdir -p "$dir"
  [ -f "${replay%.replay}.settings.json" ] && cp "${replay%.replay}.settings.json" "$dir/settings.json"
  "$game" --headless --replay "$replay" ${scene:+--scene "$scene"} --frames "$frames" \
    --data-dir "$dir" >"$dir/out.txt" 2>&1 &
  pid=$!
}

now_ms() { date +%s%3N; }

# The judge of one kill: the saves of the reference run ($1), the folder ($2), the line of its
# vornix.log where the restart began ($3) and the restart's state dump ($4). Prints one word
# saying where the kill landed; exits non-zero with the reason when progress was lost.
judge() {
  python3 - "$@" <<'EOF'
import json, os, re, sys
ref_file, folder, restart_line, dump_file = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
ref = open(ref_file).read().split()
seed_path = os.path.join(folder, "seed.json")
seed = open(seed_path).read() if os.path.exists(seed_path) else None
log_path = os.path.join(folder, "vornix.log")
log = open(log_path, errors="replace").read().splitlines() if os.path.exists(log_path) else []
killed, restart = log[:restart_line], log[restart_line:]
def state(name, text=None):
    """A save by its checksum, "seed" for the starting profile, "none" for no file."""
    if text is None:
        p = os.path.join(folder, name)
        if not os.path.exists(p):
            return "none"
        text = open(p).read()
    m = re.search(r'"#crc32": "([0-9a-f]{8})"', text)
    if m:
        return m.group(1)
    return "seed" if text == seed else "unknown"
saved = [m.group(1) for m in (re.search(r"settings: saved ([0-9a-f]{8}) ", l) for l in killed) if m]
def lost(why):
    print(why, file=sys.stderr)
    sys.exit(1)
if saved != ref[1:len(saved) + 1]:
    lost(f"the killed game's saves {saved} are not the reference run's first ones {ref[1:]}")
m = len(saved)
cur, prev = state("before-restart.json"), state("before-restart.prev.json")
states = ref  # ref[0] is what the folder held before the first save
if cur == states[m]:
    landed = "between-saves"
    ok_prev = {states[m - 1], states[m]} if m > 0 else {"none", states[0]}
    if prev == states[m] and m > 0 and states[m - 1] != states[m]:
        landed = "inside-a-save"  # the previous generation was replaced, the current not yet
elif m + 1 < len(states) and cur == states[m + 1]:
    landed = "after-a-rename"  # the save was whole on disk; the kill came before its log line
    ok_prev = {states[m]}
else:
    lost(f"settings.json holds {cur}; the game had logged {m} saves: {states[:m + 2]}")
if prev not in ok_prev:
    lost(f"settings.json.prev holds {prev}, not one of {sorted(ok_prev)} (settings.json {cur})")
if any(os.path.basename(f).startswith("settings.json.tmp-") for f in os.listdir(folder)) or \
        any(f.startswith("settings.json.prev.tmp-") for f in os.listdir(folder)):
    lost("a temporary file outlived the restart")
said = "\n".join(restart)
for word in ("damaged", "using the previous save", "no usable save", "cannot be saved"):
    if word in said:
        lost(f"the restart said '{word}' of a folder a kill left")
if os.path.exists(os.path.join(folder, "left-temporary")) and "left by a save that was cut short" not in said:
    lost("the restart removed the kill's temporary without a word")
# The restart loads the save, and completes each pending purchase once.
saved_values = json.load(open(os.path.join(folder, "before-restart.json"))) if cur != "none" else {}
packs = [50, 100, 220, 550, 900, 1200, 1500, 2000]
pending = [packs[i] for i in range(8) if saved_values.get(f"SandboxPurchasePending{i + 1}")]
dump = json.load(open(dump_file))["globals"]
want_coins = saved_values.get("CoinS", 0)
want_diamonds = min(saved_values.get("Diamonds", 20) + sum(pending), 2**31 - 1)
if dump["g_iCoins"] != want_coins or dump["g_iDiamonds"] != want_diamonds:
    lost(f"the restart plays with {dump['g_iCoins']} coins and {dump['g_iDiamonds']} diamonds; "
         f"the save holds {want_coins} and {saved_values.get('Diamonds', 20)} + pending {pending}")
after = json.load(open(os.path.join(folder, "settings.json"))) if pending else {}
if any(after.get(f"SandboxPurchasePending{i + 1}") for i in range(8)):
    lost("a pending purchase is still pending after the restart credited it")
for p in pending:
    if f"{p} diamonds asked for in an earlier session" not in said:
        lost(f"the restart credited the pending {p} diamonds without saying so")
# A purchase the killed game asked for and had not credited is pending in the save, unless its
# credit was saved (a save logged after the request, or one that landed unlogged).
for p in packs:
    asks = [i for i, l in enumerate(killed) if f"Sandbox store: {p} diamonds asked for" in l]
    bought = sum(f"Sandbox store: {p} diamonds bought" in l for l in killed)
    if len(asks) > bought and p not in pending and landed != "after-a-rename" \
            and not any("settings: saved" in l for l in killed[asks[-1]:]):
        lost(f"the purchase of {p} diamonds was asked for, never credited, and is not pending")
if pending:
    landed += "+pending"
print(landed)
EOF
}

game_run() {
  [ -x "$game" ] || { echo "no game at $game; build first" >&2; exit 1; }
  local names=${replays:-"purchases frontdoor upgrades underworld run"}
  local -A ref_ms
  local name dir t0 pid
  # Reference runs: the saves in order, and how long the replay takes here.
  for name in $names; do
    [ -f "$root/tests/replays/$name.replay" ] || { echo "no replay $name" >&2; exit 2; }
    dir=$work/ref-$name
    t0=$(now_ms)
    start_replay "$name" "$dir"
    wait "$pid" || fail "$dir" "the reference run of $name failed"
    ref_ms[$name]=$(($(now_ms) - t0))
    { [ -f "$root/tests/replays/$name.settings.json" ] && echo seed || echo none
      sed -n 's/.*settings: saved \([0-9a-f]\{8\}\) .*/\1/p' "$dir/vornix.log"; } >"$work/$name.saves"
  done
  local -A where
  local i k=0 delay landed lines ended
  local -a list=($names)
  for ((i = 1; i <= count; i++)); do
    name=${list[$(((RANDOM * 32768 + RANDOM) % ${#list[@]}))]}
    dir=$work/kill
    # Anywhere from the start to a little past the reference run's end.
    delay=$(((RANDOM * 32768 + RANDOM) % (ref_ms[$name] * 11 / 10 + 1)))
    start_replay "$name" "$dir"
    [ -f "$dir/settings.json" ] && cp "$dir/settings.json" "$dir/seed.json"
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    ended=""
    kill -KILL "$pid" 2>/dev/null || ended="+after-the-end"
    wait "$pid" 2>/dev/null || true
    # What the kill left, before the restart changes it.
    [ -f "$dir/settings.json" ] && cp "$dir/settings.json" "$dir/before-restart.json"
    [ -f "$dir/settings.json.prev" ] && cp "$dir/settings.json.prev" "$dir/before-restart.prev.json"
    compgen -G "$dir/settings.json*.tmp-vornix-*" >/dev/null && touch "$dir/left-temporary"
    lines=0
    [ -f "$dir/vornix.log" ] && lines=$(wc -l <"$dir/vornix.log")
    "$game" --headless --scene menu --frames 90 --data-dir "$dir" --dump-state "$dir/restart.json" \
      >"$dir/restart.txt" 2>&1 || fail "$dir" "the restart after kill $i ($name at $delay ms) failed"
    landed=$(judge "$work/$name.saves" "$dir" "$lines" "$dir/restart.json") ||
      fail "$dir" "kill $i of $count: $name at $delay ms lost progress"
    [ -f "$dir/left-temporary" ] && landed="$landed+temporary"
    landed+=$ended
    where[$landed]=$((${where[$landed]:-0} + 1))
    k=$((k + 1))
  done
  local summary="" w
  for w in "${!where[@]}"; do summary+=" ${where[$w]} $w,"; done
  echo "kill test (game): $k kills over $names, nothing lost;${summary%,}"
  for name in $names; do
    echo "  $name: $(($(wc -l <"$work/$name.saves") - 1)) saves in ${ref_ms[$name]} ms"
  done
}

for kind in $kinds; do "${kind}_run"; done
