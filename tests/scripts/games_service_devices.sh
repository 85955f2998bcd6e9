#!/usr/bin/env bash
# Achievements and leaderboards of a played market against the real cloud service on a temporary PostgreSQL
# cluster (see the .py).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec bash "$here/../../server/tests/with-cluster.sh" python3 "$here/games_service_devices.py" "$1"
