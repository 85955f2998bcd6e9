#!/usr/bin/env bash
# The documented example driver plays its round against the real game: dump, react, tap, error exit.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
python3 "$HERE/../../tools/automation/drive.py" "$1"
