"""A kiosk played by finger, the game killed with SIGKILL while it stands still, then started again:
shelves, merchandise, recipes, upgrades and the tier come back as they were, and the records too."""
import json
import os
import select
import signal
import sqlite3
import subprocess
import sys
import tempfile

GAME = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="qv_market_kill_")
DATA = os.path.join(WORK, "data")
CLOCK = "2024-01-01T09:00:00"  # on 1 January a new save's daily reward is not yet due
KIOSK = "Main/Canvas/MenuArea/Kiosk1"
SHELF = KIOSK + "/Pages/PageProduct"
RECORDS = ["Quorvandell_Kiosk_1", "Quorvandell_Kiosk_1_Product", "Quorvandell_Kiosk_1_Purchase",
           "Quorvandell_Kiosk_1_Upgrade"]


def start(name):
    err = open(os.path.join(WORK, name + ".err"), "w")
    return subprocess.Popen([GAME, "--headless", "--seed", "3", "--clock", CLOCK, "--data-dir", DATA, "--script", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1)


def ok(game, command):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    ready, _, _ = select.select([game.stdout], [], [], 120)
    assert ready, "no answer to %r" % command
    line = game.stdout.readline()
    assert line == "ok\n", "%r answered %r" % (command, line)


dumps = 0


def dump(game):
    global dumps
    dumps += 1
    path = os.path.join(WORK, "d%d.json" % dumps)
    ok(game, "dump " + path)
    with open(path) as f:
        return json.load(f)


def kiosk(game):
    return dump(game)["kiosks"][0]


def close_popups(game):
    """Closes whatever popups came up (new products, reviews, offline earnings) as a finger does."""
    for _ in range(8):
        popups = dump(game)["popups"]
        if not popups:
            return
        buttons = popups[-1]["buttons"]
        for name in ("Close", "BtnGet", "Ok", "No", "Get"):
            if name in buttons:
                ok(game, "tap " + buttons[name])
                break
        else:
            ok(game, "key escape")
        ok(game, "wait 0.6")
    raise AssertionError("popups stay open: %r" % dump(game)["popups"])


def product_path(game, slot):
    return kiosk(game)["inven"][slot]["product"]["path"]


def drag(game, slot, target):
    ok(game, "drag %s %s" % (product_path(game, slot), target))
    ok(game, "wait 0.6")
    close_popups(game)


def records():
    db = sqlite3.connect(os.path.join(DATA, "save.db"))
    rows = dict(db.execute("SELECT key, value FROM kv"))
    db.close()
    return {k: json.loads(rows[k]) for k in RECORDS}


def tab(game, name):
    ok(game, "tap %s/Tabs/%s" % (KIOSK, name))


# A market to start from: a first run writes the new records, then the player, past the tutorial, is
# given money to spend.
subprocess.run([GAME, "--headless", "--quiet", "--clock", CLOCK, "--data-dir", DATA, "--frames", "2"],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
db = sqlite3.connect(os.path.join(DATA, "save.db"))
user = json.loads(db.execute("SELECT value FROM kv WHERE key='Quorvandell_UserData'").fetchone()[0])
user.update(isTuto=False, saveGold="1000000", ulGem=100)
db.execute("UPDATE kv SET value=? WHERE key='Quorvandell_UserData'", (json.dumps(user),))
db.commit()
db.close()

game = start("play")
ok(game, "wait 0.5")
close_popups(game)
ok(game, "tap Main/Canvas/Map/Arrows/Next")
ok(game, "wait 1")
ok(game, "tap %s/NotYet/BtnOpen" % KIOSK)
ok(game, "wait 0.5")
close_popups(game)
ok(game, "tap %s/Quick" % SHELF)
ok(game, "tap %s/Quick" % SHELF)
drag(game, 0, SHELF + "/Inven/1")                        # level 1 + level 1 -> level 2 in slot 1


def buy_level3(times):
    tab(game, "Purchase")
    for _ in range(times):
        row = kiosk(game)["recipes"][2]
        assert row["state"] == "premium", row
        ok(game, "tap " + row["buyPath"])
        ok(game, "wait 0.3")
        close_popups(game)                               # a new level shows the new-product popup
    tab(game, "Product")
    ok(game, "wait 5.5")                                 # the bought gifts open by themselves
    close_popups(game)


buy_level3(2)                                            # slots 0 and 3
drag(game, 0, SHELF + "/Inven/3")                        # -> level 4 in slot 3
drag(game, 2, SHELF + "/TrashCan")                       # room for two more
buy_level3(2)                                            # slots 0 and 2
drag(game, 0, SHELF + "/Inven/2")                        # -> level 4 in slot 2
drag(game, 2, SHELF + "/Inven/3")                        # -> level 5 in slot 3: the next tier
ok(game, "wait 1.5")
close_popups(game)
drag(game, 1, SHELF + "/Sale/0")                         # level 2 on sale, cooling down
drag(game, 3, SHELF + "/Sale/1")                         # level 5 on sale
ok(game, "tap %s/Quick" % SHELF)
tab(game, "Upgrade")
for k in range(3):
    ok(game, "tap " + kiosk(game)["upgrades"][k]["buyPath"])
ok(game, "wait 1")
before = kiosk(game)
assert before["tier"] == 1 and before["baseLv"] == 5, before
assert [u["lv"] for u in before["upgrades"]][:3] == [1, 1, 1], before["upgrades"]
assert all(s["product"] for s in before["sale"][:2]) and before["sale"][0]["product"]["cool"] > 0, before["sale"]
stored = records()

# Killed while it stands between two commands, mid-play: every cooldown running.
game.send_signal(signal.SIGKILL)
game.wait()
assert records() == stored, "the kill lost or damaged a market record"

game = start("restart")
ok(game, "wait 0.2")
close_popups(game)
ok(game, "tap Main/Canvas/Map/Arrows/Next")
ok(game, "wait 1")
tab(game, "Upgrade")
after = kiosk(game)
for member in ("open", "tier", "baseLv", "quickSlotLv", "productOpenLv", "freeProducts", "openCost"):
    assert after[member] == before[member], (member, before[member], after[member])
for a, b in zip(after["upgrades"], before["upgrades"]):
    assert (a["lv"], a["value"], a["price"]) == (b["lv"], b["value"], b["price"]), (b, a)
for a, b in zip(after["recipes"], before["recipes"]):
    assert (a["state"], a["price"]) == (b["state"], b["price"]), (b, a)
assert len(after["inven"]) == len(before["inven"]) and len(after["sale"]) == len(before["sale"])
shelf = lambda k, row: [None if s["product"] is None else
                        {m: s["product"][m] for m in ("productId", "lv", "open", "onSale", "gift")} for s in k[row]]
assert shelf(after, "inven") == shelf(before, "inven"), (shelf(before, "inven"), shelf(after, "inven"))
assert [s["product"] and s["product"]["productId"] for s in after["sale"]] == \
       [s["product"] and s["product"]["productId"] for s in before["sale"]]
assert after["sale"][1]["product"]["cool"] > 0, "a reloaded merchandise starts a cooldown"
# The second run only read the market records; the shelf may have been saved again, unchanged.
again = records()
assert again == stored, {k: (stored[k], again[k]) for k in RECORDS if stored[k] != again[k]}
game.stdin.close()
game.wait()
print("market_kill_restart: shelves, merchandise, recipes, upgrades and the tier survived SIGKILL")
