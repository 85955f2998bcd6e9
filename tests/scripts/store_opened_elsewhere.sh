#!/usr/bin/env bash
# Another program opens the store read-write and writes while the game plays; the game keeps its locks
# and, killed afterwards, has lost nothing it committed.
set -euo pipefail
exec python3 "$(dirname "$0")/store_opened_elsewhere.py" "$1"
