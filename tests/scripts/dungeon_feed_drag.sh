#!/usr/bin/env bash
# A scripted drag of the requested feed onto an expedition card feeds it and spends one feed.
set -euo pipefail
cd "$(dirname "$0")"
exec python3 dungeon_feed_drag.py "$1"
