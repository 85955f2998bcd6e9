"""Feeds an expedition the way a player does: a scripted drag from the requested feed's button onto the
card, with pictures before, during and after ($QV_DUNGEON_SHOTS keeps them). MODE "window" plays in a real
window (under xvfb-run), where the game starts on the logo and the title."""
import json
import os
import select
import sqlite3
import subprocess
import sys
import tempfile

GAME = sys.argv[1]
MODE = sys.argv[2] if len(sys.argv) > 2 else "headless"
WORK = tempfile.mkdtemp(prefix="qv_feed_")
SHOTS = os.environ.get("QV_DUNGEON_SHOTS") or WORK
DATA = os.path.join(WORK, "data")


def ok(game, command, timeout=120):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    ready, _, _ = select.select([game.stdout], [], [], timeout)
    assert ready, "no answer to %r" % command
    line = game.stdout.readline()
    assert line == "ok\n", "%r answered %r" % (command, line)


def dump(game, name):
    path = os.path.join(WORK, name + ".json")
    ok(game, "dump " + path)
    with open(path) as f:
        return json.load(f)

# A player past the tutorial with three of each feed.
subprocess.run([GAME, "--headless", "--data-dir", DATA, "--frames", "2", "--seed", "5"], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
db = sqlite3.connect(os.path.join(DATA, "save.db"))
user = json.loads(db.execute("SELECT value FROM kv WHERE key='Quorvandell_UserData'").fetchone()[0])
user.update(isTuto=False, nFeedCnt=[3, 3, 3, 3])
db.execute("UPDATE kv SET value=? WHERE key='Quorvandell_UserData'", (json.dumps(user),))
db.commit()
db.close()

# A window plays the intro on a first start; this test is about the market after it.
args = [GAME, "--skip-intro", "--seed", "5", "--clock", "2026-12-24T09:00:00", "--data-dir", DATA, "--script", "-"]
if MODE == "headless":
    args.insert(1, "--headless")
game = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                        stderr=open(os.path.join(WORK, "err"), "w"), text=True, bufsize=1,
                        env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
n = 0
d = dump(game, "d%d" % n)
for _ in range(30):  # a window shows the logo and the title first
    if d.get("scene") == "MainScene" and "page" in d:
        break
    ok(game, "wait 1")
    d = dump(game, "d%d" % n)
while d["popups"]:
    buttons = d["popups"][-1]["buttons"]
    ok(game, "tap " + buttons.get("BtnGet", buttons.get("Ok", buttons.get("Close"))))
    ok(game, "wait 1")
    n += 1
    d = dump(game, "d%d" % n)
while d["page"] != d["pages"] - 1:
    ok(game, "tap " + d["controls"]["next"])
    ok(game, "wait 1")
    n += 1
    d = dump(game, "d%d" % n)
assert all(f["count"] >= 3 for f in d["feeds"]), d["feeds"]  # a reward of the start may add more

card = None
for _ in range(400):
    asking = [c for c in d["cards"] if c["feed"] and c["state"] == "Walk"]
    if asking:
        card = asking[0]
        break
    ok(game, "wait 0.25")
    n += 1
    d = dump(game, "d%d" % n)
assert card, "no card asked for food"
feed = next(f for f in d["feeds"] if f["type"] == card["feed"])
before = {f["type"]: f["count"] for f in d["feeds"]}
ok(game, "shot " + os.path.join(SHOTS, "feed_0_request.png"))
ok(game, "drag %s %s" % (feed["path"], card["path"]))
ok(game, "shot " + os.path.join(SHOTS, "feed_1_dropped.png"))
ok(game, "wait 0.6")
ok(game, "shot " + os.path.join(SHOTS, "feed_2_serving.png"))
ok(game, "wait 1")
ok(game, "shot " + os.path.join(SHOTS, "feed_3_fed.png"))
d = dump(game, "after")
fed = next(c for c in d["cards"] if c["path"] == card["path"])
assert fed["state"] == "Feed" and fed["fed"], fed
counts = {f["type"]: f["count"] for f in d["feeds"]}
before[card["feed"]] -= 1
assert counts == before, (counts, before)
game.stdin.close()
assert game.wait(timeout=60) == 0, "exit code %s" % game.returncode
print("dungeon_feed_drag: fed", card["feed"], "(%s), pictures in" % MODE, SHOTS)
