#!/bin/sh
# Plays one recorded replay headless and writes the game's final state dump: the one way the golden
# replay suite, its determinism tests and tools/refresh-replays.sh play a replay (the binary itself
# starts through tools/run-headless.sh, as every test's run does).
# Usage: tools/play-replay.sh BINARY REPLAY DUMP [LOG]
#   The replay's "# frames N" line gives the frames to play (required), its "# scene NAME" line the
#   screen to start on (default: the title); REPLAY's sibling NAME.settings.json, when present,
#   becomes the store the run starts from. The data directory is fresh and removed afterwards.
#   Exits with the game's status, or 2 when the replay has no frame count.
set -eu
[ $# -ge 3 ] || { echo "usage: $0 BINARY REPLAY DUMP [LOG]" >&2; exit 2; }
binary=$1 replay=$2 dump=$3 log=${4:-/dev/null}
frames=$(sed -n 's/^# frames \([0-9][0-9]*\).*/\1/p' "$replay" | head -n 1)
[ -n "$frames" ] || { echo "$replay: no '# frames N' line" >&2; exit 2; }
scene=$(sed -n 's/^# scene \([a-z][a-z]*\).*/\1/p' "$replay" | head -n 1)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
settings=${replay%.replay}.settings.json
[ "$settings" != "$replay" ] && [ -f "$settings" ] && cp "$settings" "$data/settings.json"
"$(dirname "$0")/run-headless.sh" "$binary" --headless --replay "$replay" \
  ${scene:+--scene "$scene"} --frames "$frames" --dump-state "$dump" --data-dir "$data" \
  > "$log" 2>&1
