#!/usr/bin/env bash
# A kiosk played by finger, killed with SIGKILL mid-play and started again, comes back as it was.
set -euo pipefail
exec python3 "$(dirname "$0")/market_kill_restart.py" "$1"
