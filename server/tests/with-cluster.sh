#!/usr/bin/env bash
# Runs a command beside a temporary PostgreSQL cluster and a test CA with its certificate, then stops the cluster
# and removes every file of it, whatever way the command ends. The command finds them through QV_CLOUD_* variables.
# QV_CLOUD_TIME_LIMIT (seconds, default 540) ends a command that hangs while this script can still clean up,
# before a test runner's own timeout would kill it with no chance to.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/pg-cluster.sh"

work="$(mktemp -d /tmp/qv-cloud-test.XXXXXX)"
cleanup() {
  pg_cluster_stop "$work"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

port="$(pg_free_port)"
pg_cluster_init "$work" "$port"
bash "$here/scripts/make-test-tls.sh" "$work/tls"

export QV_CLOUD_WORK="$work"
export QV_CLOUD_TLS="$work/tls"
export QV_CLOUD_PG_DATA="$work/pg"
export QV_CLOUD_PG_BIN="$PG_BIN"
export QV_CLOUD_PG_AS="${PG_AS[*]}"
export QV_CLOUD_DATABASE="host=127.0.0.1 port=$port user=qv dbname=quorvandell"
PGPASSWORD="$(cat "$work/pg.password")"
export PGPASSWORD
timeout --kill-after=10 "${QV_CLOUD_TIME_LIMIT:-540}" "$@"
