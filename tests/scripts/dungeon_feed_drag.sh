#!/usr/bin/env bash
# A scripted drag of the requested feed onto an expedition card feeds it and spends one feed: in a window
# under xvfb-run when there is one, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")"
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a python3 dungeon_feed_drag.py "$1" window
fi
exec python3 dungeon_feed_drag.py "$1" headless
