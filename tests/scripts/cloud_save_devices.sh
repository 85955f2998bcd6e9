#!/usr/bin/env bash
# The game's login and cloud save against the real cloud service on a temporary PostgreSQL cluster (see the .py).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec bash "$here/../../server/tests/with-cluster.sh" python3 "$here/cloud_save_devices.py" "$1"
