#!/usr/bin/env bash
# A program grabs a hero by its dumped place, drags it with the mouse and throws it: in a window under
# xvfb-run when there is one, headless otherwise.
set -euo pipefail
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -n 360 python3 "$(dirname "$0")/hero_drag.py" "$1" window
fi
exec python3 "$(dirname "$0")/hero_drag.py" "$1" headless
