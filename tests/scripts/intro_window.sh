#!/usr/bin/env bash
# A real window under xvfb-run plays the whole intro with mouse clicks (xdotool); without them the headless play.
set -euo pipefail
# Each window test has a server number of its own (xvfb-run -a starts at 99, and two runs starting together
# may both take it, one test's clicks then landing in the other's window).
if command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  exec xvfb-run -a -n 320 -s "-screen 0 720x1280x24" python3 "$(dirname "$0")/intro_play.py" "$1" window
fi
echo "intro_window: no xvfb-run or xdotool; playing headless instead"
exec python3 "$(dirname "$0")/intro_play.py" "$1" headless
