#!/bin/sh
# Regenerates the expected state dumps of the recorded replays (tests/replays/NAME.expected.json)
# by playing each replay headless. Run it only when behaviour changes on purpose, and say why in
# the commit that carries the new dumps.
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
  frames=$(sed -n 's/^# frames \([0-9][0-9]*\).*/\1/p' "$replay" | head -n 1)
  [ -n "$frames" ] || { echo "$replay: no '# frames N' line" >&2; exit 1; }
  # A replay may start on another screen than the title: its "# scene NAME" line.
  scene=$(sed -n 's/^# scene \([a-z][a-z]*\).*/\1/p' "$replay" | head -n 1)
  rm -rf "$work/data" && mkdir -p "$work/data"
  # A replay may start from a saved profile: NAME.settings.json becomes the store of the run.
  [ -f "${replay%.replay}.settings.json" ] && cp "${replay%.replay}.settings.json" "$work/data/settings.json"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" --headless --replay "$replay" \
    ${scene:+--scene "$scene"} --frames "$frames" --dump-state "$root/tests/replays/$name.expected.json" \
    --data-dir "$work/data" > "$work/$name.log" 2>&1 ||
    { echo "$name: the game failed; log:" >&2; tail -n 20 "$work/$name.log" >&2; exit 1; }
  echo "$name: $frames frames -> tests/replays/$name.expected.json"
done
