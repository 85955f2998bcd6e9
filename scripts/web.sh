#!/usr/bin/env bash
# Builds the game for the browser and serves it on loopback: bash scripts/web.sh [--no-serve] [PORT]
# The libraries come from scripts/setup-web.sh (built once per machine); the site is made in
# $WEB_BUILD_DIR/site (default build-web/site), ready for any static host that sends the .br/.gz copies.
set -euo pipefail
cd "$(dirname "$0")/.."
SERVE=1
if [ "${1:-}" = "--no-serve" ]; then SERVE=0; shift; fi
PORT="${1:-8080}"
WEB_BUILD_DIR="${WEB_BUILD_DIR:-build-web}"
JOBS="${JOBS:-$(nproc)}"

PREFIX="$(bash scripts/setup-web.sh | tail -n 1)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi
if [ ! -f "$WEB_BUILD_DIR/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$WEB_BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DQV_WASM_PREFIX="$PREFIX" -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
else
  cmake -S . -B "$WEB_BUILD_DIR" -DQV_WASM_PREFIX="$PREFIX" >/dev/null
fi
cmake --build "$WEB_BUILD_DIR" -j "$JOBS"
python3 tools/web/package.py --build "$WEB_BUILD_DIR"
if [ "$SERVE" = 1 ]; then
  exec python3 tools/web/serve.py "$WEB_BUILD_DIR/site" --port "$PORT"
fi
