#!/usr/bin/env bash
# The same seed, clock, script and save give the same run: two runs leave the same dump and records.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# A new save begins with the tutorial: the player skips it, and its end opens the daily reward (due on
# 24 December), which the player takes before closing the popup.
cat > "$WORK/script.txt" <<SCRIPT
wait 3
tap UI/Canvas/Panel/Tutorial/Skip
wait 1
tap Popup/Canvas/PopupDailyReward/GetReward/Panel/BtnGet
wait 0.5
tap Popup/Canvas/PopupDailyReward/Window/Close
wait 0.5
key escape
wait 0.5
tap Popup/Canvas/PopupOption/Window/Close
wait 1
focus lost
clock +2h
focus gained
wait 2
dump $WORK/dump.json
SCRIPT
for run in 1 2; do
  rm -rf "$WORK/data" && mkdir -p "$WORK/data"
  "$GAME" --headless --data-dir "$WORK/data" --seed 11 --clock 2026-12-24T08:30:00 --script "$WORK/script.txt" 2>/dev/null
  mv "$WORK/dump.json" "$WORK/dump$run.json"
  python3 - "$WORK/data/save.db" > "$WORK/records$run.txt" <<'PY'
import sqlite3, sys
for key, value in sorted(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM kv")):
    print(key, value)
PY
done
diff "$WORK/dump1.json" "$WORK/dump2.json"
diff "$WORK/records1.txt" "$WORK/records2.txt"
grep -q '"clock": "12/24/2026 10:30"' "$WORK/dump1.json" || { echo "the fake clock did not move as scripted"; cat "$WORK/dump1.json"; exit 1; }
echo "deterministic_runs: two runs gave the same state"
