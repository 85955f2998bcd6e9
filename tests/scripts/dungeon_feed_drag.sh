#!/usr/bin/env bash
# The wrong feed dragged onto an expedition card is refused, the requested one taken, on one card after
# another: by the script's drag headless at 60 frames a second and at quarter-second frames, and by the
# mouse in a real window under xvfb-run (with xdotool).
set -euo pipefail
cd "$(dirname "$0")"
python3 dungeon_feed_drag.py "$1" script
python3 dungeon_feed_drag.py "$1" script 0.25
if command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  xvfb-run -a -n 340 -s "-screen 0 1024x1024x24" python3 dungeon_feed_drag.py "$1" mouse
else
  echo "dungeon_feed_drag: the window part needs xvfb-run and xdotool (scripts/setup.sh installs them)" >&2
fi
