"""A new player goes through the whole tutorial knowing nothing but the dump (tools/automation/tutorial.py):
at the end the daily reward is up, the record says the tutorial is done, and a new start opens straight on
the market the tutorial left, with its gold, products and trophies.

    python3 tutorial_player.py GAME [STEP]      STEP: the headless frame step (default 1/60 s)
"""
import json
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "automation"))
import drive  # noqa: E402
import tutorial  # noqa: E402

GAME = sys.argv[1]
ARGS = ["--clock", "2026-03-14T10:00:00"] + (["--step", sys.argv[2]] if len(sys.argv) > 2 else [])
DATA = tempfile.mkdtemp(prefix="qv_tutorial_")


def start():
    return drive.Game(GAME, DATA, seed=3, args=ARGS)


def records(db_path):
    db = sqlite3.connect(db_path)
    try:
        return {k: json.loads(v) for k, v in db.execute("SELECT key, value FROM kv WHERE key LIKE 'Quorvandell_%Data'")}
    finally:
        db.close()


class Watched:
    """The game, with a look at every answer: a tap on the layer during an action step changes nothing."""

    def __init__(self, game):
        self.game, self.checked = game, False

    def do(self, command):
        self.game.do(command)

    def dump(self):
        d = self.game.dump()
        t = d["tutorial"]
        if isinstance(t, dict):
            assert "skip" in t["controls"], "the skip button shows at every step: %s" % t
            assert t["waitsFor"] != "tap" or t["text"], "a message waiting for a tap shows its text: %s" % t
            if t["step"] == 6 and t["waitsFor"] == "action" and "layer" in t["controls"] and not self.checked:
                self.checked = True
                self.game.do("tap " + t["controls"]["layer"])
                after = self.game.dump()["tutorial"]
                assert after["step"] == 6 and after["waitsFor"] == "action", after
        return d


game = start()
first = game.dump()
assert isinstance(first["tutorial"], dict) and first["tutorial"]["step"] == 0, first["tutorial"]
watched = Watched(game)
seen, d = tutorial.play(watched)
assert watched.checked, "step 6 was never seen waiting for its drag"
# Steps that only wait for the game may pass between two looks; every step the player acts on is seen.
assert seen == sorted(set(seen)) and seen[0] == 0 and seen[-1] == 30, "the steps in order: %s" % seen
assert set(range(31)) - set(seen) <= {7, 14, 18, 25, 26, 29}, "a step the player acts on was missed: %s" % seen

assert d["tutorial"] is False, d["tutorial"]
assert [p["name"] for p in d["popups"]] == ["PopupDailyReward"] and d["popups"][0].get("getReward"), d["popups"]
assert all(h["state"] != "GRAB" for h in d["heroes"]), d["heroes"]
market = {"gold": d["gold"], "gems": d["gems"],
          "products": [(p["product"]["productId"], p["product"]["lv"]) for p in d["kiosks"][0]["inven"] if p["product"]]}
assert d["kiosks"][0]["open"] and market["products"], d["kiosks"][0]
game.do("wait 0.5")
game.close()

saved = records(os.path.join(DATA, "save.db"))
user, trophy = saved["Quorvandell_UserData"], saved["Quorvandell_TrophyData"]
assert user["isTuto"] is False, user
assert user["myDailyReward"]["nDay"] == 1, "the end of the tutorial claims the daily reward: %s" % user["myDailyReward"]
merge = next(t for t in trophy["CMyTrophy"] if t["nID"] == 14)
assert merge["saveValue"] == "1", "the tutorial's merge is counted: %s" % merge

# A new start: straight to the market the tutorial left, with no reward left to claim today.
game = start()
d = game.dump()
assert d["tutorial"] is False, d["tutorial"]
again = {"gold": d["gold"], "gems": d["gems"],
         "products": [(p["product"]["productId"], p["product"]["lv"]) for p in d["kiosks"][0]["inven"] if p["product"]]}
assert again == market, (again, market)
assert not d["popups"], d["popups"]
game.close()
assert records(os.path.join(DATA, "save.db"))["Quorvandell_TrophyData"]["CMyTrophy"][13]["saveValue"] == "1"
print("tutorial: steps %s, then the market" % seen)
