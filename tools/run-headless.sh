#!/bin/sh
# Runs the game binary without a screen or a sound card: the one way the tests and the replay
# tools start it (tests/support/RunGame.h, tools/play-replay.sh). SDL's offscreen video driver
# (Mesa's software GL) and, unless --audio names another, its dummy audio driver; the rest of the
# environment, the working directory, the limits and the signals are the caller's, and the game
# takes their place (exec), so its exit status is this script's.
# Usage: tools/run-headless.sh [--audio DRIVER] BINARY [OPTION...]
#   The options are the game's own (--headless among them when the run wants fixed frames).
set -eu
audio=dummy
if [ "${1:-}" = --audio ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [--audio DRIVER] BINARY [OPTION...]" >&2; exit 2; }
  audio=$2
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--audio DRIVER] BINARY [OPTION...]" >&2; exit 2; }
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=$audio exec "$@"
