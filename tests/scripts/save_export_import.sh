#!/usr/bin/env bash
# The save moved by hand through the real game binary: a played market exported from one data folder and
# imported into another gives every bundled record back byte for byte and leaves the info center's alone;
# a file cut short, a field of the wrong type, ten kiosks and a file that is not JSON are refused with
# exit code 2, and the save they were meant for is left exactly as it was.
set -euo pipefail
GAME="$1"
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
fail() { echo "save_export_import: $*"; [ -f "$ROOT/err" ] && cat "$ROOT/err"; exit 1; }

# A market with a kiosk open, a merged product and one on sale, played through the dump's own paths
# (a new save's tutorial skipped as a player skips it, where there is one).
A="$ROOT/a" B="$ROOT/b"
python3 - "$GAME" "$A" "$ROOT/dump.json" <<'PY' || fail "the played market failed"
import json, subprocess, sys
game, data, dump_path = sys.argv[1:4]
p = subprocess.Popen([game, "--headless", "--data-dir", data, "--script", "-", "--seed", "5",
                      "--clock", "2026-12-24T09:00:00"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                     stderr=subprocess.DEVNULL, text=True)
def send(line):
    p.stdin.write(line + "\n")
    p.stdin.flush()
    answer = p.stdout.readline().strip()
    assert answer == "ok", (line, answer)
def dump():
    send("dump " + dump_path)
    return json.load(open(dump_path))
send("wait 0.2")
d = dump()
if isinstance(d.get("tutorial"), dict):
    send("tap " + d["tutorial"]["controls"]["skip"])
    send("wait 2")
    d = dump()
for _ in range(4):
    if not d["popups"]:
        break
    buttons = d["popups"][-1]["buttons"]
    send("tap " + buttons.get("BtnGet", buttons.get("Close", next(iter(buttons.values())))))
    send("wait 1.5")
    d = dump()
send("tap " + d["controls"]["next"])
send("wait 2")
send("tap " + dump()["kiosks"][0]["controls"]["open"])
send("wait 3")
for _ in range(3):
    send("tap " + dump()["kiosks"][0]["controls"]["quick"])
    send("wait 1")
send("wait 5")
kiosk = dump()["kiosks"][0]
items = [slot["product"]["path"] for slot in kiosk["inven"] if slot["product"]]
assert len(items) >= 3, kiosk["inven"]
send("drag %s %s" % (items[2], kiosk["sale"][0]["path"]))
send("wait 1")
send("drag %s %s" % (items[0], kiosk["inven"][1]["path"]))
send("wait 20")
p.stdin.close()
assert p.wait() == 0
PY
"$GAME" --headless --data-dir "$B" --seconds 5 --seed 6 --clock 2026-12-25T08:00:00 2>/dev/null || fail "B's first start failed"

"$GAME" --data-dir "$A" --export "$ROOT/market.json" --clock 2026-12-24T21:05:00 >/dev/null 2>"$ROOT/err" ||
  fail "export: exit code $?"
"$GAME" --data-dir "$B" --import "$ROOT/market.json" --clock 2026-12-25T09:00:00 >/dev/null 2>"$ROOT/err" ||
  fail "import: exit code $?"
python3 - "$A/save.db" "$B/save.db" "$ROOT/market.json" "$ROOT/b-before.json" <<'PY' || fail "the imported save differs"
import json, sqlite3, sys
def rows(path):
    return dict(sqlite3.connect(path).execute("SELECT key, value FROM kv"))
a, b = rows(sys.argv[1]), rows(sys.argv[2])
bundle = json.load(open(sys.argv[3]))
assert bundle["strDate"] == "12/24/2026 21:05", bundle["strDate"]
kiosk = json.loads(a["Quorvandell_Kiosk_1"])
shelf = json.loads(a["Quorvandell_Kiosk_1_Product"])
assert kiosk["bOpen"], "the played market has its kiosk open"
assert any(p["nProductID"] == 42 for p in shelf["aCProduct"]), "and a merged product"
assert any(p["eStockType"] == 0 for p in shelf["aCProduct"]), "and one on sale"
keys = ["Quorvandell_Audio", "Quorvandell_Event", "Quorvandell_Review", "Quorvandell_Storage",
        "Quorvandell_UserData", "Quorvandell_TrophyData"]
for k in range(1, 7):
    keys += ["Quorvandell_Kiosk_%d" % k, "Quorvandell_Kiosk_%d_Product" % k, "Quorvandell_Kiosk_%d_Purchase" % k,
             "Quorvandell_Kiosk_%d_Upgrade" % k, "Quorvandell_NPCs_%d_NPCs" % k]
for key in keys:
    assert b.get(key) == a.get(key), "%s: %r, exported %r" % (key, b.get(key), a.get(key))
assert b["Quorvandell_Intro"] == "1"
info = "Quorvandell_NPCs_0_NPCs"
assert info in b, "B's info center keeps its record"
json.dump(b, open(sys.argv[4], "w"))
PY
ls "$B/backups"/save-20261225-090000.db >/dev/null || fail "the import took no backup of the save it replaced"
python3 - "$B/backups/save-20261225-090000.db" "$ROOT/b-before.json" <<'PY' || fail "the backup is not B's own save"
import json, sqlite3, sys
old = dict(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM kv"))
now = json.load(open(sys.argv[2]))
assert old["Quorvandell_NPCs_0_NPCs"] == now["Quorvandell_NPCs_0_NPCs"], "the info center is untouched"
assert old["Quorvandell_UserData"] != now["Quorvandell_UserData"], "the backup holds B's own player"
PY
# The imported market plays: the next start reads every record without a fault.
"$GAME" --headless --data-dir "$B" --seconds 2 --clock 2026-12-25T09:01:00 2>"$ROOT/err" || fail "the imported save does not start"
grep -q "could not be read" "$ROOT/err" && fail "a record of the imported save could not be read"

# Refusals: exit 2 with the reason, and B's store exactly as it was (the same bytes, no new backup).
python3 - "$ROOT/market.json" "$ROOT" <<'PY'
import json, sys
text = open(sys.argv[1]).read()
bundle = json.loads(text)
root = sys.argv[2]
open(root + "/truncated.json", "w").write(text[: len(text) // 2])
wrong = dict(bundle, strTrophy=12)
json.dump(wrong, open(root + "/wrong-type.json", "w"), indent=4)
ten = dict(bundle)
for field in ("strKiosks", "strProduct", "strPurchase", "strUpgrade", "strCostume"):
    ten[field] = bundle[field] + [""] * 4
json.dump(ten, open(root + "/ten-kiosks.json", "w"), indent=4)
open(root + "/not-json.json", "w").write("PK\x03\x04 a zip file, perhaps\n")
PY
snapshot() { (cd "$B" && sha256sum save.db* && ls backups); }
snapshot > "$ROOT/before"
for case in "truncated:it is not JSON" "wrong-type:strTrophy: expected a text" \
            "ten-kiosks:strKiosks lists 10 kiosks; the market has 6" "not-json:it is not JSON"; do
  name="${case%%:*}" reason="${case#*:}" rc=0
  "$GAME" --data-dir "$B" --import "$ROOT/$name.json" >/dev/null 2>"$ROOT/err" || rc=$?
  [ "$rc" = 2 ] || fail "$name: exit code $rc, expected 2"
  grep -qF "$reason" "$ROOT/err" || fail "$name: no reason \"$reason\""
  grep -qF "the save is unchanged" "$ROOT/err" || fail "$name: does not say the save is unchanged"
  snapshot | diff "$ROOT/before" - >/dev/null || fail "$name: the store changed"
done

# The command line: an empty file name, both at once, and a folder without a save exit 2 as well.
for args in "--export=" "--import=" "--export $ROOT/x.json --import $ROOT/market.json"; do
  rc=0
  # shellcheck disable=SC2086
  "$GAME" --data-dir "$B" $args >/dev/null 2>"$ROOT/err" || rc=$?
  [ "$rc" = 2 ] || fail "'$args': exit code $rc, expected 2"
done
rc=0
"$GAME" --data-dir "$ROOT/none" --export "$ROOT/x.json" >/dev/null 2>"$ROOT/err" || rc=$?
[ "$rc" = 2 ] && grep -q "there is no save in" "$ROOT/err" || fail "an export of a folder without a save: exit code $rc"
[ ! -e "$ROOT/none" ] || fail "an export of a folder without a save created one"
echo "save_export_import: a played market moved byte for byte; four broken files refused with the store unchanged"
