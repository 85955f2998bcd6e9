#!/usr/bin/env bash
# Installs what is missing, builds the game (not the tests and benchmarks: the test command builds
# those), and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
TARGETS=quorvandell bash scripts/build.sh
exec "${BUILD_DIR:-build}/quorvandell" "$@"
