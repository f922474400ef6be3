#!/usr/bin/env bash
# Kills a process that saves the profile as fast as it can with SIGKILL at random moments, and
# checks after each kill that the store loads at once as one whole save, never an older one.
# Usage: tools/kill-test.sh [COUNT] [WORKER] [SEED]
#   COUNT kills (default 50), WORKER the store_kill_worker binary (default build/), SEED for the
#   random moments (default 1). Prints the figures of the run; exits non-zero on the first bad load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-50}
worker=${2:-"$root/build/store_kill_worker"}
RANDOM=${3:-1}
[ -x "$worker" ] || { echo "no worker at $worker; build first" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

last=0 first_save=-1 empty_kills=0
for ((i = 1; i <= count; i++)); do
  "$worker" save "$dir" &
  pid=$!
  # 0 to 150 ms: some kills land during start-up and the first open, most inside a flush (one
  # takes tens of milliseconds: two files, each fsynced with its directory).
  sleep "$(printf '0.%03d' $((RANDOM % 151)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! n=$("$worker" check "$dir" "$last"); then
    echo "kill test: FAILED at kill $i of $count (store kept in $dir.failed)" >&2
    cp -r "$dir" "$dir.failed"
    exit 1
  fi
  [ "$n" -eq "$last" ] && empty_kills=$((empty_kills + 1))
  [ "$first_save" -lt 0 ] && first_save=$n
  last=$n
done
left=$(find "$dir" -name 'settings.json.*' ! -name settings.json.prev | wc -l)
echo "kill test: $count kills, every load whole and current; $last saves flushed in all," \
  "$empty_kills kills before a new save finished; $left stray files left"
[ "$left" -eq 0 ]
