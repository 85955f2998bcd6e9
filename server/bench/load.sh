#!/usr/bin/env bash
# The cloud load benchmark on a temporary cluster of its own: pgbench's single-row updates, then 200 players.
# Loopback only; bounded in requests and time. Options go to qv_cloud_load (--help lists them).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD_DIR:-$here/../../build}"
QV_CLOUD_TIME_LIMIT="${QV_CLOUD_TIME_LIMIT:-3900}" exec bash "$here/../tests/with-cluster.sh" "$build/server/bench/qv_cloud_load" "$@"
