#!/usr/bin/env bash
# Every sprite, sheet and animation the game names exists in the baked resources, and every outfit fits its rig.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exec python3 "$root/tools/art/check_paths.py" --res "$root/resources" --required "$root/art/required_paths.txt"
