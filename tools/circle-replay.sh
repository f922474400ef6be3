#!/usr/bin/env bash
# Writes a battle replay that circles the squadron over the lower screen: one finger goes down at
# frame 150 (once the battle has taken over from the loading screen) and draws a circle every 4 s
# until FRAMES, so the fire sweeps the columns while the plane keeps moving.
# With --revive a second finger taps the save-me button every 10 s, so that a squadron shot down
# comes back (the profile needs the diamonds) and a long run stays in the battle.
# Usage: tools/circle-replay.sh [--revive] FRAMES [WxH] > circle.replay   (window size in points,
# default 512x768; the circle and the button scale with it)
set -euo pipefail
revive=0
if [ "${1:-}" = --revive ]; then
  revive=1
  shift
fi
frames=${1:?usage: circle-replay.sh FRAMES [WxH]}
size=${2:-512x768}
w=${size%x*}
h=${size#*x}
awk -v frames="$frames" -v w="$w" -v h="$h" -v revive="$revive" 'BEGIN {
  printf "# frames %d\n# scene battle\n", frames
  printf "# The squadron circles the lower screen (radius a fifth of the width, 4 s a turn)\n"
  printf "# from frame 150 on, firing all the while; made by tools/circle-replay.sh for %dx%d.\n", w, h
  cx = w / 2; cy = h * 0.25; r = w / 5; pi = atan2(0, -1)
  printf "150 down 0 %.1f %.1f\n", cx + r, cy
  for (f = 151; f < frames; f++) {
    a = 2 * pi * (f - 150) / 240
    printf "%d move 0 %.1f %.1f\n", f, cx + r * cos(a), cy + r * sin(a)
    if (revive && f % 600 == 30) {  # the save-me button of the game-over panel
      printf "%d down 1 %.1f %.1f\n", f, w * 172 / 512, h * 350 / 768
      printf "%d up 1 %.1f %.1f\n", f + 1, w * 172 / 512, h * 350 / 768
    }
  }
}'
