"""Feeds expeditions the way a player does, dragging the wrong feed and then the requested one onto the card,
with pictures before, during and after ($QV_DUNGEON_SHOTS keeps them).

    python3 dungeon_feed_drag.py GAME script [STEP]   headless, by the script's `drag` at a frame step
    python3 dungeon_feed_drag.py GAME mouse           a real window (under xvfb-run) and the X mouse (xdotool)

Every drag is judged as the first one is: the wrong feed refused and nothing spent, the requested one
taken (headless also on a later card, after a feed has been dragged). A `drag` onto a card scrolled out
of the list's sight is refused, as a finger cannot reach it."""
import json
import os
import select
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "automation"))
from drive import seed_save  # noqa: E402

GAME = sys.argv[1]
MODE = sys.argv[2]
STEP = sys.argv[3] if len(sys.argv) > 3 else None
WORK = tempfile.mkdtemp(prefix="qv_feed_")
SHOTS = os.environ.get("QV_DUNGEON_SHOTS") or WORK
DATA = os.path.join(WORK, "data")
CLOCK = "2024-01-01T09:00:00"  # no daily reward over the market
TAG = MODE + ("_" + STEP if STEP else "")


def send(game, command, timeout=120):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    ready, _, _ = select.select([game.stdout], [], [], timeout)
    assert ready, "no answer to %r" % command
    return game.stdout.readline()


def ok(game, command):
    line = send(game, command)
    assert line == "ok\n", "%r answered %r" % (command, line)


def dump(game):
    path = os.path.join(WORK, "dump.json")
    ok(game, "dump " + path)
    with open(path) as f:
        return json.load(f)


def shot(game, name):
    ok(game, "shot " + os.path.join(SHOTS, "feed_%s_%s.png" % (TAG, name)))


# A player past the tutorial with three of each feed. Headless, six open kiosks keep the dungeon busy; a window runs in real time, where
# heroes that visit no kiosk reach the dungeon soonest.
seed_save(GAME, DATA, CLOCK, user={"nFeedCnt": [3, 3, 3, 3]}, open_kiosks=0 if MODE == "mouse" else 6)
# A window plays the intro on a first start; this test is about the market after it.
args = [GAME, "--skip-intro", "--seed", "5", "--clock", CLOCK, "--data-dir", DATA, "--script", "-"]
env = dict(os.environ, SDL_AUDIODRIVER="dummy")
if MODE == "mouse":
    env["SDL_VIDEODRIVER"] = "x11"
else:
    args.insert(1, "--headless")
    if STEP:
        args[2:2] = ["--step", STEP]
game = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                        stderr=open(os.path.join(WORK, "err"), "w"), text=True, bufsize=1, env=env)

d = dump(game)
for _ in range(30):  # a window shows the logo and the title first
    if d.get("scene") == "MainScene" and "page" in d:
        break
    ok(game, "wait 1")
    d = dump(game)
while d["popups"]:
    buttons = d["popups"][-1]["buttons"]
    ok(game, "tap " + buttons.get("BtnGet", buttons.get("Ok", buttons.get("Close"))))
    ok(game, "wait 1")
    d = dump(game)
while d["page"] != d["pages"] - 1:
    ok(game, "tap " + d["controls"]["next"])
    ok(game, "wait 1")
    d = dump(game)

if MODE == "mouse":
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game.pid)],
                           capture_output=True, text=True, check=True).stdout.split()
    window = found[-1]
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                              check=True).stdout
    size = dict(line.split("=") for line in geometry.split())
    width, height = int(size["WIDTH"]), int(size["HEIGHT"])
    scale = width / 720  # the phone canvas matches the width

    def xdo(*words):
        subprocess.run(["xdotool", *map(str, words)], check=True)

    def pointer(x, y):
        # Layout units (y up) → window pixels (y down).
        xdo("mousemove", "--window", window, round(x * scale), round(height - y * scale))

    def drag(feed, card):
        """The X mouse presses on the feed, moves over a few frames and lets go over the card."""
        pointer(feed["x"], feed["y"])
        ok(game, "wait 0.03")
        xdo("mousedown", 1)
        ok(game, "wait 0.03")
        for i in range(1, 6):
            pointer(feed["x"] + (card["x"] - feed["x"]) * i / 5, feed["y"] + (card["y"] - feed["y"]) * i / 5)
            ok(game, "wait 0.03")
        xdo("mouseup", 1)
        ok(game, "wait 0.03")
else:
    def drag(feed, card):
        ok(game, "drag %s %s" % (feed["path"], card["path"]))


def asking_card(exclude=()):
    """Waits for a card in sight that has just started asking for a feed."""
    global d
    for _ in range(2000):
        for c in d["cards"]:
            if c["feed"] and c["state"] == "Walk" and c["visible"] and c["stateTime"] < 0.5 and \
                    c["heroes"][0] not in exclude:
                return c
        ok(game, "wait 0.25")
        d = dump(game)
    raise AssertionError("no card in sight asked for food")


def card_now(card):
    """The card's entry in a fresh dump (found by its first hero: paths move as cards leave)."""
    global d
    d = dump(game)
    return next(c for c in d["cards"] if c["heroes"][0] == card["heroes"][0])


def counts():
    return {f["type"]: f["count"] for f in d["feeds"]}


def spent(before):
    """Feeds spent since `before` (a gift of the street may add some meanwhile)."""
    return {t: before[t] - n for t, n in counts().items() if n < before[t]}


fed = []
# Headless, a second card comes after a feed has been dragged: nothing of the first drag may linger.
for round_ in range(1 if MODE == "mouse" else 2):
    card = asking_card(exclude=fed)
    feeds = {f["type"]: f for f in d["feeds"]}
    wrong = next(f for f in d["feeds"] if f["type"] != card["feed"])
    before = counts()
    if round_ == 0:
        shot(game, "0_request")
    drag(wrong, card)
    now = card_now(card)
    assert now["state"] == "Walk" and not now["fed"], ("a wrong feed was taken", now)
    assert not spent(before), ("a wrong feed was spent", counts(), before)
    drag(feeds[card["feed"]], now)
    if round_ == 0:
        shot(game, "1_dropped")
    now = card_now(card)
    assert now["state"] == "Feed", ("round %d: the requested feed was refused" % round_, card, now)
    assert spent(before) == {card["feed"]: 1}, (counts(), before)
    fed.append(card["heroes"][0])
ok(game, "wait 0.6")
shot(game, "2_serving")
ok(game, "wait 1")
shot(game, "3_fed")
now = card_now(card)
assert now["fed"], now

if MODE == "script":
    # A card scrolled out of the list's sight cannot be reached by a finger, nor by a drag.
    hidden = None
    for _ in range(2400):
        hidden = next((c for c in d["cards"] if not c["visible"]), None)
        if hidden:
            break
        ok(game, "wait 0.25")
        d = dump(game)
    assert hidden, "the list never grew out of sight"
    feed = d["feeds"][0]
    answer = send(game, "drag %s %s" % (feed["path"], hidden["path"]))
    assert "no visible node at '%s'" % hidden["path"] in answer, answer
    assert game.wait(timeout=60) == 2, "exit code %s" % game.returncode
else:
    game.stdin.close()
    assert game.wait(timeout=60) == 0, "exit code %s" % game.returncode
print("dungeon_feed_drag (%s): wrong feeds refused, requested ones taken; pictures in %s" % (TAG, SHOTS))
