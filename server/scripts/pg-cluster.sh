#!/usr/bin/env bash
# Shared by the test wrapper and scripts/cloud.sh: creates and starts a PostgreSQL cluster in a folder of its own,
# listening on loopback only. Source it, then call pg_cluster_init DIR PORT and pg_cluster_start / pg_cluster_stop.
# The server refuses to run as root: as root the cluster belongs to the "postgres" user.

PG_BIN="${PG_BIN:-/usr/lib/postgresql/15/bin}"
PG_AS=()
if [ "$(id -u)" -eq 0 ]; then PG_AS=(runuser -u postgres --); fi

pg_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# pg_cluster_init DIR PORT: a new cluster in DIR/pg with a random password for the user "qv" (in DIR/pg.password)
# and a database "quorvandell"; password logins only, over loopback or the cluster's own socket folder.
pg_cluster_init() {
  local dir="$1" port="$2"
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
  (umask 077; openssl rand -hex 24 > "$dir/pg.password")
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir/pg.password"; fi
  "${PG_AS[@]}" "$PG_BIN/initdb" -D "$dir/pg" -U qv --pwfile="$dir/pg.password" --auth=scram-sha-256 \
    -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
  cat >>"$dir/pg/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
max_connections = 300
shared_buffers = ${QV_PG_SHARED_BUFFERS:-512MB}
# Uploads are 100 KB each: room for the WAL between checkpoints, and page images compressed.
max_wal_size = 4GB
wal_compression = lz4
# A fresh WAL segment is not written full of zeros first: that doubled what an upload wrote to the disk.
wal_init_zero = off
wal_buffers = 64MB
CONF
  pg_cluster_start "$dir"
  PGPASSWORD="$(cat "$dir/pg.password")" "$PG_BIN/psql" -X -q -h 127.0.0.1 -p "$port" -U qv -d postgres \
    -c "CREATE DATABASE quorvandell" >/dev/null
}

pg_cluster_start() {
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$1/pg" -l "$1/postgres.log" -w -t 60 start >/dev/null
}

pg_cluster_stop() {
  if [ -f "$1/pg/postmaster.pid" ]; then
    "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$1/pg" -m fast -w -t 60 stop >/dev/null 2>&1 || true
  fi
}
