#!/usr/bin/env bash
# Crash safety: kill the headless game with SIGKILL at random moments; every restart must open the
# store and read every record (no record reported unreadable, every value valid JSON).
set -euo pipefail
GAME="$1"
ROUNDS="${KILL_ROUNDS:-50}"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
RANDOM=4242

check_store() {
  python3 - "$DIR/save.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = dict(db.execute("SELECT key, value FROM kv"))
for key in ("Quorvandell_UserData", "Quorvandell_TrophyData", "Quorvandell_Audio", "curLanguage"):
    if key not in rows:
        sys.exit(f"missing {key}")
if json.loads(rows["Quorvandell_UserData"])["isTuto"]:
    sys.exit("the tutorial came back: a record was lost")
for key, value in rows.items():
    if key == "curLanguage":
        int(value)
    elif key != "Quorvandell_Intro":
        json.loads(value)
# A record that could not be read is kept aside as "<key>.unreadable-N".
bad = [k for k in rows if ".unreadable-" in k]
if bad:
    sys.exit(f"unreadable records: {bad}")
PY
}

# The first start skips the tutorial, so that the runs below play (and are killed in) the market.
printf 'wait 0.1\ntap UI/Canvas/Panel/Tutorial/Skip\nwait 0.1\n' >"$DIR/skip.txt"
"$GAME" --headless --data-dir "$DIR" --seed 1 --script "$DIR/skip.txt" >/dev/null 2>"$DIR/first.log"
check_store
for ((i = 1; i <= ROUNDS; i++)); do
  "$GAME" --headless --data-dir "$DIR" --seconds 1000000 --seed "$i" >/dev/null 2>"$DIR/run.log" &
  pid=$!
  # Somewhere between start-up and well into play.
  sleep "0.$((RANDOM % 40 + 2))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$GAME" --headless --data-dir "$DIR" --frames 2 --seed "$i" >/dev/null 2>"$DIR/restart.log"; then
    echo "round $i: restart failed"; cat "$DIR/restart.log"; exit 1
  fi
  if grep -q "could not be read\|not a readable database\|is damaged" "$DIR/restart.log"; then
    echo "round $i: a record was unreadable after the kill"; cat "$DIR/restart.log"; exit 1
  fi
  check_store || { echo "round $i: store check failed"; exit 1; }
done
echo "kill_restart: $ROUNDS kills, every restart read every record"
