#!/usr/bin/env bash
# A new player who reads only the dump goes through the whole tutorial, at the 1/60 s frame step and at the
# longest step, 0.25 s (1.25 s of game time a frame while the tutorial runs time five times as fast).
set -euo pipefail
cd "$(dirname "$0")"
python3 tutorial_player.py "$1"
python3 tutorial_player.py "$1" 0.25
