#!/usr/bin/env bash
# The leaderboard scale benchmark on a temporary cluster of its own, with redis-server started beside it on
# loopback. Bounded in time; options go to qv_board_scale (--help lists them).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD_DIR:-$here/../../build}"
QV_CLOUD_TIME_LIMIT="${QV_CLOUD_TIME_LIMIT:-1200}" exec bash "$here/../tests/with-cluster.sh" "$build/server/bench/qv_board_scale" "$@"
