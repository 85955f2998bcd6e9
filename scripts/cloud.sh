#!/usr/bin/env bash
# Local play with the cloud: a PostgreSQL cluster in a folder of its own, redis-server for the leaderboards, the
# cloud service and the login stand-in, all on loopback. Prints the addresses and stops them all cleanly on Ctrl-C. The cluster (and the cloud saves in
# it) and the local CA stay in the folder for the next run; delete the folder to start afresh.
#   QV_CLOUD_DIR   the folder (default build/cloud)
#   QV_CLOUD_PORT  the service's port (default 8443); QV_LOGIN_PORT the login stand-in's (default 8444);
#   QV_REDIS_PORT  redis-server's (default 8445; it keeps nothing on disk: the boards are rebuilt from PostgreSQL)
#   QV_WEB_ORIGIN  the browser build's origin both answer (default http://127.0.0.1:8080, scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source server/scripts/pg-cluster.sh

build="${BUILD_DIR:-build}"
dir="${QV_CLOUD_DIR:-$PWD/$build/cloud}"
service_port="${QV_CLOUD_PORT:-8443}"
login_port="${QV_LOGIN_PORT:-8444}"
redis_port="${QV_REDIS_PORT:-8445}"
# The browser build of scripts/web.sh calls both from its own origin.
web_origin="${QV_WEB_ORIGIN:-http://127.0.0.1:8080}"
client_id="quorvandell-local"

if [ ! -x "$build/server/quorvandell-cloud" ] || [ ! -x "$build/server/quorvandell-login" ]; then
  echo "cloud: build first (bash scripts/build.sh)" >&2
  exit 1
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pg_cluster_stop "$dir"
  echo "cloud: stopped"
}
trap cleanup EXIT
trap 'exit 0' INT TERM HUP

if [ ! -d "$dir/pg" ]; then
  pg_free_port > "$dir/pg.port"
  echo "cloud: a new PostgreSQL cluster in $dir/pg"
  pg_cluster_init "$dir" "$(cat "$dir/pg.port")"
else
  pg_cluster_start "$dir"
fi
if [ ! -f "$dir/tls/ca.pem" ]; then
  bash server/scripts/make-test-tls.sh "$dir/tls" 365
fi
PGPASSWORD="$(cat "$dir/pg.password")"
export PGPASSWORD

cat > "$dir/cloud.json" <<JSON
{
  "host": "127.0.0.1",
  "port": $service_port,
  "certificateFile": "$dir/tls/server.pem",
  "privateKeyFile": "$dir/tls/server.key",
  "primaryDatabase": "host=127.0.0.1 port=$(cat "$dir/pg.port") user=qv dbname=quorvandell",
  "redisAddress": "127.0.0.1:$redis_port",
  "loginProvider": "login",
  "loginProfileUrl": "https://127.0.0.1:$login_port/me",
  "loginCaFile": "$dir/tls/ca.pem",
  "webOrigin": "$web_origin",
  "accessLog": true
}
JSON

"$build/server/quorvandell-login" --port "$login_port" --certificate "$dir/tls/server.pem" \
  --private-key "$dir/tls/server.key" --client-id "$client_id" --users server/config/login-test-users.json --web-origin "$web_origin" &
pids+=($!)
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$dir" --save "" --appendonly no --protected-mode yes \
  --logfile "$dir/redis.log" &
pids+=($!)
"$build/server/quorvandell-cloud" --settings "$dir/cloud.json" &
pids+=($!)

for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$service_port") 2>/dev/null; then break; fi
  sleep 0.1
done
cat <<INFO
cloud: serving on loopback (Ctrl-C stops everything)
  service        https://127.0.0.1:$service_port   (sign-in POST /v1/signin, nodes /users/<id>.json)
  login          https://127.0.0.1:$login_port/oauth/authorize, /oauth/token, /me   client id $client_id
  leaderboards   redis://127.0.0.1:$redis_port   (rebuilt from PostgreSQL when it starts empty)
  database       postgresql://qv@127.0.0.1:$(cat "$dir/pg.port")/quorvandell   password in $dir/pg.password
  CA to trust    $dir/tls/ca.pem   (the game's "cloud.caFile" in resources/Config/deployment.json)
INFO
wait -n "${pids[@]}"
