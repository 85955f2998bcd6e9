#!/usr/bin/env bash
# A minute of headless play on an empty save folder, the tutorial skipped, leaves every record in its
# stored form, and a second run reads them back unchanged.
set -euo pipefail
GAME="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT

# The new save's tutorial is skipped; its end opens the daily reward, due on 24 December.
cat > "$DIR/play.txt" <<SCRIPT
wait 0.1
tap UI/Canvas/Panel/Tutorial/Skip
wait 1
tap Popup/Canvas/PopupDailyReward/GetReward/Panel/BtnGet
wait 0.6
tap Popup/Canvas/PopupDailyReward/Window/Close
wait 58
SCRIPT
"$GAME" --headless --data-dir "$DIR" --seed 3 --clock 2026-12-24T09:00:00 --script "$DIR/play.txt"
python3 - "$DIR/save.db" > "$DIR/first.txt" <<'PY'
import json, sqlite3, sys
rows = dict(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM kv"))
user = rows["Quorvandell_UserData"]
assert "\n" in user, "the player record is indented"
u = json.loads(user)
assert list(u) == ["nVer", "isTuto", "isReview", "saveGold", "ulGem", "nCostumeTicket", "nFeedCnt",
                   "ulHonorPoint", "ulFamePoint", "nCurrAreaIdx", "nReachAreaIdx", "saveGrossProfit",
                   "aCMyUpgrade", "myDailyReward"], list(u)
assert u["isTuto"] is False, "the skipped tutorial is over"
# Heroes pay their tickets during the minute: the gold only grows from the new player's 10000.
assert u["saveGold"].isdigit() and int(u["saveGold"]) >= 10000, u["saveGold"]
assert [e["nID"] for e in u["aCMyUpgrade"]] == [8, 9, 10, 11, 12, 13]
trophy = rows["Quorvandell_TrophyData"]
assert "\n" not in trophy and ": " not in trophy, "the trophy record is compact"
t = json.loads(trophy)
assert len(t["CMyTrophy"]) == 14 and len(t["aMyStatistics"]) == 9, (len(t["CMyTrophy"]), len(t["aMyStatistics"]))
assert rows["Quorvandell_Audio"] == '{"BGM":true,"SFX":true}', rows["Quorvandell_Audio"]
assert rows["curLanguage"] in ("0", "1")
print(rows["Quorvandell_UserData"]); print(rows["Quorvandell_Audio"]); print(rows["curLanguage"])
print(json.dumps([list(e) for e in t["CMyTrophy"]]))
PY
"$GAME" --headless --data-dir "$DIR" --frames 1 --seed 3 --clock 2026-12-24T09:01:00
python3 - "$DIR/save.db" > "$DIR/second.txt" <<'PY'
import json, sqlite3, sys
rows = dict(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM kv"))
t = json.loads(rows["Quorvandell_TrophyData"])
print(rows["Quorvandell_UserData"]); print(rows["Quorvandell_Audio"]); print(rows["curLanguage"])
print(json.dumps([list(e) for e in t["CMyTrophy"]]))
PY
diff "$DIR/first.txt" "$DIR/second.txt"
echo "headless_run: records stored in their form and read back unchanged"
