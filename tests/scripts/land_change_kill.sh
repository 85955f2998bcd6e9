#!/usr/bin/env bash
# A land move or a resignation survives a kill at any moment: SIGKILL the headless game at random
# moments while the player confirms a move or a resignation and the market restarts through the
# title. After every kill the store holds the old market whole, the change pending with the market
# records gone, or the change applied; after the next start only the first or the last.
set -euo pipefail
GAME="$1"
ROUNDS="${KILL_ROUNDS:-100}"  # rounds of each kind: moves and resignations (200 kills)
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
RANDOM=1313
BASE="$DIR/base"
RUN="$DIR/run"
mkdir -p "$BASE"

# A market as the game writes it, then a player who has earned the goal of land 1 and some honor.
"$GAME" --headless --quiet --data-dir "$BASE" --frames 2 --seed 1 >/dev/null 2>&1
python3 - "$BASE/save.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
user = json.loads(db.execute("SELECT value FROM kv WHERE key='Quorvandell_UserData'").fetchone()[0])
user.update(isTuto=False, saveGrossProfit="999999999999999", ulHonorPoint=120, ulFamePoint=30, nCurrAreaIdx=0, nReachAreaIdx=0)
db.execute("UPDATE kv SET value=? WHERE key='Quorvandell_UserData'", (json.dumps(user, indent=4),))
db.commit()
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
db.close()
PY

SCRIPT_MOVE="$DIR/move.txt"
SCRIPT_RESIGN="$DIR/resign.txt"
LANDS="Main/Canvas/MenuArea/InfoCenter/Pages/PageEntrance/BtnLands"
for kind in move resign; do
  button=Move; [[ $kind == resign ]] && button=Resign
  cat > "$DIR/$kind.txt" <<EOT
wait 0.1
tap $LANDS
wait 0.5
tap Popup/Canvas/PopupLands/Window/$button
wait 0.5
tap Popup/Canvas/PopupMsgBox/Window/YesNoBtn/Yes
wait 6
EOT
done

# old | pending | applied | broken: <why>
state() {
  python3 - "$RUN/save.db" "$1" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
kind = sys.argv[2]
rows = dict(db.execute("SELECT key, value FROM kv"))
user = json.loads(rows["Quorvandell_UserData"])
market = [f"Quorvandell_Kiosk_{i}{s}" for i in range(1, 7) for s in ("", "_Purchase", "_Upgrade")]
present = [k for k in market if k in rows]
pending = "Quorvandell_PendingLand" in rows
untouched = user["nCurrAreaIdx"] == 0 and user["ulHonorPoint"] == 120 and user["ulFamePoint"] == 30 \
    and user["saveGrossProfit"] == "999999999999999"
if kind == "move":
    applied = user["nCurrAreaIdx"] == 1 and user["nReachAreaIdx"] == 1 and user["saveGrossProfit"] != "999999999999999"
else:
    applied = user["nCurrAreaIdx"] == 0 and user["ulHonorPoint"] == 0 and user["ulFamePoint"] == 150
if untouched and not pending and len(present) == len(market):
    print("old")
elif untouched and pending and not present:
    print("pending")
elif applied and not pending:
    print("applied")
else:
    print(f"broken: land {user['nCurrAreaIdx']}, honor {user['ulHonorPoint']}, fame {user['ulFamePoint']}, "
          f"pending {pending}, {len(present)} of {len(market)} market records")
PY
}

declare -A seen=()
for ((i = 1; i <= 2 * ROUNDS; i++)); do
  kind=move; ((i % 2 == 0)) && kind=resign
  rm -rf "$RUN"; cp -r "$BASE" "$RUN"
  "$GAME" --headless --quiet --data-dir "$RUN" --seed "$i" --script "$DIR/$kind.txt" >/dev/null 2>"$DIR/run.log" &
  pid=$!
  # From before the first tap to after the new market has started.
  sleep "0.$(printf '%03d' $((RANDOM % 160)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  after_kill="$(state $kind)"
  if [[ $after_kill == broken* ]]; then echo "round $i ($kind): after the kill: $after_kill"; exit 1; fi
  seen[$kind-$after_kill]=1
  if ! "$GAME" --headless --quiet --data-dir "$RUN" --frames 2 --seed "$i" >/dev/null 2>"$DIR/restart.log"; then
    echo "round $i ($kind): restart failed"; cat "$DIR/restart.log"; exit 1
  fi
  after_start="$(state $kind)"
  case "$after_kill/$after_start" in
    old/old | pending/applied | applied/applied) ;;
    *) echo "round $i ($kind): $after_kill after the kill, $after_start after the next start"; exit 1 ;;
  esac
done
echo "land_change_kill: $((2 * ROUNDS)) kills; states met: ${!seen[*]}"
