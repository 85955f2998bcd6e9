"""Grabs the hero the dump places on screen, drags it up and to the right, lets go and sees it fly and land."""
import json
import os
import select
import subprocess
import sys
import tempfile

GAME, MODE = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix="qv_hero_drag_")
# A window plays the intro on a first start; this test is about the market after it.
args = [GAME, "--skip-intro", "--seed", "5", "--clock", "2026-12-24T09:00:00", "--data-dir", os.path.join(WORK, "data"),
        "--script", "-"]
if MODE == "headless":
    args.insert(1, "--headless")
err = open(os.path.join(WORK, "err.txt"), "w")
env = dict(os.environ, SDL_AUDIODRIVER="dummy")
game = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1,
                        env=env)


def ok(command):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    ready, _, _ = select.select([game.stdout], [], [], 120)
    assert ready, "no answer to %r" % command
    line = game.stdout.readline()
    assert line == "ok\n", "%r answered %r" % (command, line)


def dump(name):
    path = os.path.join(WORK, name + ".json")
    ok("dump " + path)
    with open(path) as f:
        return json.load(f)


def heroes(name):
    return dump(name)["heroes"]


try:
    # A window starts on the logo and the title; the market comes after them.
    for _ in range(30):
        ok("wait 1")
        if "heroes" in dump("scene"):
            break
    # A new save begins with the tutorial, which lets nobody arrive: skip it with its button.
    tutorial = dump("tutorial")["tutorial"]
    if isinstance(tutorial, dict):
        ok("tap " + tutorial["controls"]["skip"])
        ok("wait 0.8")
    # Heroes cannot be grabbed while a popup (the daily reward) is open: close them as a player does.
    for _ in range(5):
        if not dump("popups")["popups"]:
            break
        ok("key escape")
        ok("wait 0.8")
    ok("wait 3")
    shown = [h for h in heroes("before") if h["visible"] and h["state"] == "WALK"]
    assert shown, "a hero is on the screen after three seconds"
    hero = shown[0]
    x, y = hero["x"], hero["y"]
    ok("press %.1f %.1f" % (x, y))
    ok("wait 0.05")
    held = {h["id"]: h for h in heroes("held")}[hero["id"]]
    assert held["state"] == "GRAB", held
    for i in range(1, 6):
        ok("move %.1f %.1f" % (x + 30 * i, y + 40 * i))
        ok("wait 0.02")
    dragged = {h["id"]: h for h in heroes("dragged")}[hero["id"]]
    assert dragged["y"] > y + 100, (dragged, y)
    ok("release %.1f %.1f" % (x + 150, y + 200))
    ok("wait 3")
    after = {h["id"]: h for h in heroes("after")}[hero["id"]]
    assert after["state"] in ("WALK", "CRASH"), after
    assert abs(after["y"] - y) < 5, "back on its ground line: %r" % after
    print("hero_drag: grabbed, dragged, thrown and landed (%s)" % MODE)
finally:
    try:
        game.stdin.write("quit\n")
        game.stdin.flush()
    except BrokenPipeError:
        pass
    game.wait(timeout=30)
