#!/usr/bin/env bash
# Configures and builds (Release unless BUILD_TYPE says otherwise): the game, the tests and the
# benchmarks, or only the targets TARGETS names (run.sh builds the game alone).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-Release}"
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
read -r -a TARGET_ARGS <<<"${TARGETS:-}"
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
fi
if [ ${#TARGET_ARGS[@]} -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGET_ARGS[@]}"
else
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
