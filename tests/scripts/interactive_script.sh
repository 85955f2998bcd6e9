#!/usr/bin/env bash
# A program drives the game through `--script -`: one answer line per command on stdout, and nothing else there.
set -euo pipefail
exec python3 "$(dirname "$0")/interactive_script.py" "$1"
