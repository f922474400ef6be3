#!/bin/sh
# Regenerates the expected state dumps of the recorded replays (tests/replays/NAME.expected.json)
# by playing each replay headless (tools/play-replay.sh, as the replay suite plays them). Run it
# only when behaviour changes on purpose, and say why in the commit that carries the new dumps.
# Usage: tools/refresh-replays.sh [build-dir]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
binary="$build/vornix"
[ -x "$binary" ] || { echo "no game binary at $binary; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for replay in "$root"/tests/replays/*.replay; do
  name=$(basename "$replay" .replay)
  "$root/tools/play-replay.sh" "$binary" "$replay" "$root/tests/replays/$name.expected.json" \
    "$work/$name.log" ||
    { echo "$name: the game failed; log:" >&2; tail -n 20 "$work/$name.log" >&2; exit 1; }
  frames=$(sed -n 's/^# frames \([0-9][0-9]*\).*/\1/p' "$replay" | head -n 1)
  echo "$name: $frames frames -> tests/replays/$name.expected.json"
done
