"""The whole tutorial once in a real window (under xvfb-run), played with the mouse and the keyboard of
the X server (xdotool): clicks on the message where it waits for a tap, and where it waits for an action
a click or a drag along the pointing hand's way, the back key for the new product's window. The game's
`--script -` only waits and dumps: every touch comes through SDL's own events.

    python3 tutorial_window.py GAME
"""
import json
import os
import select
import subprocess
import sys
import tempfile
import time

GAME = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="qv_tutorial_window_")
W, H = 450, 800  # the window; the layout is 720 wide, so a layout unit is W / 720 pixels

game = subprocess.Popen([GAME, "--seed", "3", "--clock", "2026-03-14T10:00:00", "--window", "%dx%d" % (W, H),
                         "--data-dir", os.path.join(WORK, "data"), "--script", "-"],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.path.join(WORK, "err"), "w"),
                        # a real X11 window on the server xvfb-run started, whatever the test runner asks of SDL
                        text=True, bufsize=1, env=dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy"))
dumps = 0


def ok(command):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    ready, _, _ = select.select([game.stdout], [], [], 120)
    assert ready, "no answer to %r" % command
    line = game.stdout.readline()
    assert line == "ok\n", "%r answered %r" % (command, line)


def dump():
    global dumps
    dumps += 1
    path = os.path.join(WORK, "d%d.json" % dumps)
    ok("dump " + path)
    with open(path) as f:
        return json.load(f)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def pixel(p):
    s = W / 720
    return round(p["x"] * s), round(H - p["y"] * s)


def click(p):
    x, y = pixel(p)
    xdo("mousemove", "--window", window, x, y)
    ok("wait 0.1")
    xdo("click", 1)
    ok("wait 0.3")


def drag(a, b):
    (x0, y0), (x1, y1) = pixel(a), pixel(b)
    xdo("mousemove", "--window", window, x0, y0)
    ok("wait 0.1")
    xdo("mousedown", 1)
    ok("wait 0.1")
    for i in range(1, 9):
        xdo("mousemove", "--window", window, x0 + (x1 - x0) * i // 8, y0 + (y1 - y0) * i // 8)
        ok("wait 0.05")
    xdo("mouseup", 1)
    ok("wait 0.4")


try:
    d = dump()
    for _ in range(60):  # the logo and the title come first
        if d.get("scene") == "MainScene" and isinstance(d.get("tutorial"), dict):
            break
        ok("wait 0.5")
        d = dump()
    assert isinstance(d.get("tutorial"), dict), "a window's first start shows the tutorial: %s" % d.get("tutorial")
    # The game's window, found by its title (the game runs frames meanwhile, so that it is shown).
    window = None
    for _ in range(40):
        found = subprocess.run(["xdotool", "search", "--name", "^Quorvandell$"], capture_output=True, text=True)
        if found.stdout.split():
            window = found.stdout.split()[0]
            break
        ok("wait 0.25")
    assert window, "no window named Quorvandell on %s" % os.environ.get("DISPLAY")
    seen = []
    deadline = time.time() + 600
    while isinstance(d["tutorial"], dict):
        assert time.time() < deadline, "the tutorial did not end: %s" % d["tutorial"]
        t = d["tutorial"]
        if not seen or seen[-1] != t["step"]:
            seen.append(t["step"])
        mark = t["mark"]
        if t["waitsFor"] == "tap":
            click(t["message"])
        elif t["step"] in (1, 11, 12) and mark:
            click(mark["to"])
        elif t["step"] in (6, 13, 22) and mark:
            drag(mark["from"], mark["to"])
        elif t["step"] == 14 and d["popups"] and "BtnOk" in d["popups"][-1]["buttons"]:
            xdo("key", "--window", window, "Escape")
            ok("wait 0.6")
        else:
            ok("wait 0.25")
        d = dump()
    assert seen == sorted(set(seen)) and seen[0] == 0 and seen[-1] == 30, seen
    assert [p["name"] for p in d["popups"]] == ["PopupDailyReward"], d["popups"]
    assert d["kiosks"][0]["open"], d["kiosks"][0]
    ok("wait 0.5")
    ok("shot " + os.path.join(WORK, "end.png"))
    game.stdin.close()
    assert game.wait(timeout=60) == 0
    print("tutorial_window: steps %s played with the mouse in a window" % seen)
finally:
    if game.poll() is None:
        game.kill()
