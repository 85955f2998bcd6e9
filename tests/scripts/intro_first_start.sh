#!/usr/bin/env bash
# A first start plays the intro through every row by taps into the market, at 1/60 and 0.25 s steps; a second
# start, and a start after the intro was killed half way, open the market.
set -euo pipefail
exec python3 "$(dirname "$0")/intro_play.py" "$1" headless
