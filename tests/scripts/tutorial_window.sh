#!/usr/bin/env bash
# The whole tutorial once in a real window under xvfb-run, played with the X server's mouse (xdotool).
set -euo pipefail
cd "$(dirname "$0")"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "tutorial_window: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
# A server number of its own, away from the other window tests' (xvfb-run -a starts at 99, and two runs
# starting together may both take it).
exec xvfb-run -a -n 300 -s "-screen 0 1024x1024x24" python3 tutorial_window.py "$1"
