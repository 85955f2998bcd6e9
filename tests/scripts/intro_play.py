"""Plays the intro as a player does, from an empty save, by tapping only the dump's tap control:

- headless (the default): at 1/60 s and at 0.25 s steps the story runs through all 33 rows in order, the
  title loads the market, and the save holds "Quorvandell_Intro"; a second start goes straight to the market;
  a start killed in the middle of the intro goes to the market next time too;
- window: in a real window (run it under xvfb-run) with mouse clicks from xdotool, the same play through.
"""
import json
import os
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

GAME = sys.argv[1]
MODE = sys.argv[2] if len(sys.argv) > 2 else "headless"
WORK = tempfile.mkdtemp(prefix="qv_intro_")
CLOCK = "2024-01-01T09:00:00"  # on 1 January a new save's daily reward is not yet due
ROWS = 33


class Game:
    def __init__(self, data, name, extra=(), window=False):
        self.name = name
        args = [GAME, "--seed", "4", "--clock", CLOCK, "--data-dir", data, "--script", "-"]
        if not window:
            args[1:1] = ["--headless", "--logo"]
        args[1:1] = list(extra)
        self.err = os.path.join(WORK, name + ".err")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        if window:
            env["SDL_VIDEODRIVER"] = "x11"  # a window on the X server the clicks go to (the tests set "dummy")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(self.err, "w"),
                                     text=True, bufsize=1, env=env)
        self.dumps = 0

    def ok(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        ready, _, _ = select.select([self.proc.stdout], [], [], 120)
        assert ready, "%s: no answer to %r" % (self.name, command)
        line = self.proc.stdout.readline()
        assert line == "ok\n", "%s: %r answered %r" % (self.name, command, line)

    def dump(self):
        self.dumps += 1
        path = os.path.join(WORK, "%s_%d.json" % (self.name, self.dumps))
        self.ok("dump " + path)
        with open(path) as f:
            d = json.load(f)
        os.remove(path)
        return d

    def quit(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass
        self.proc.wait(timeout=60)

    def log(self):
        with open(self.err) as f:
            return f.read()


def play(game, tap, watch="frames 1", limit=20000):
    """Taps whenever the dump says a tap plays on; the rows seen, whether a title was seen, the market's dump."""
    rows, titled = [], False
    for _ in range(limit):
        d = game.dump()
        if d["scene"] == "MainScene":
            return rows, titled, d
        titled = titled or ("title" in d and d["title"]["next"] == "MainScene")
        intro = d.get("intro")
        if intro:
            if not rows or rows[-1] != intro["row"]:
                rows.append(intro["row"])
            if intro["ready"]:
                tap(intro["controls"]["tap"])
                continue
        game.ok(watch)
    raise AssertionError("%s: the market never opened; rows %r" % (game.name, rows))


def check_story(game, rows, titled, market, every_row):
    assert rows == sorted(rows) and len(set(rows)) == len(rows), "%s: rows out of order %r" % (game.name, rows)
    assert rows[0] == 0 and rows[-1] == ROWS - 1, "%s: from the first row to the scene end: %r" % (game.name, rows)
    if every_row:
        assert rows == list(range(ROWS)), "%s: every row seen %r" % (game.name, rows)
    assert "cannot play" not in game.log(), game.log()
    assert titled, "%s: the title loaded the market" % game.name
    assert market["scene"] == "MainScene" and "tutorial" in market, market.get("scene")


def stored_intro(data):
    db = sqlite3.connect(os.path.join(data, "save.db"))
    row = db.execute("SELECT value FROM kv WHERE key='Quorvandell_Intro'").fetchone()
    db.close()
    return row[0] if row else None


def straight_to_market(data, name):
    game = Game(data, name)
    scenes = []
    for _ in range(400):
        d = game.dump()
        scenes.append(d["scene"])
        if d["scene"] == "MainScene":
            break
        if "title" in d:
            assert d["title"]["next"] == "MainScene", d["title"]
        game.ok("wait 0.1")
    game.quit()
    assert scenes[-1] == "MainScene", "%s: %r" % (name, scenes[-5:])
    assert "IntroScene" not in scenes, "%s: the intro played again" % name


def headless():
    for step, every_row in (("0.0166667", True), ("0.25", False)):
        data = os.path.join(WORK, "data_" + step)
        game = Game(data, "first_" + step, ("--step", step))
        rows, titled, market = play(game, lambda path: game.ok("tap " + path), "frames 1")
        game.quit()
        check_story(game, rows, titled, market, every_row)
        assert stored_intro(data) == "1"
    straight_to_market(os.path.join(WORK, "data_0.0166667"), "second")

    # Killed in the middle of the intro: the next start is a later start.
    data = os.path.join(WORK, "data_killed")
    game = Game(data, "killed")
    row = -1
    while row < 12:
        d = game.dump()
        row = d.get("intro", {}).get("row", -1)
        if d.get("intro", {}).get("ready"):
            game.ok("tap " + d["intro"]["controls"]["tap"])
        else:
            game.ok("wait 0.2")
    game.proc.send_signal(signal.SIGKILL)
    game.proc.wait()
    assert stored_intro(data) == "1", "the key was stored before the intro began"
    straight_to_market(data, "after_kill")
    print("intro_play: all %d rows played by taps at 1/60 and 0.25 s steps into the market; a second start and a "
          "start after a kill mid-intro open the market" % ROWS)


def window():
    data = os.path.join(WORK, "data_window")
    game = Game(data, "window", window=True)
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quorvandell$"], capture_output=True,
                         text=True, timeout=60).stdout.split()[0]

    def click(path):
        # The tap area covers the whole screen: a click in the middle of the 450 x 800 window.
        subprocess.run(["xdotool", "mousemove", "--window", wid, "225", "400", "click", "1"], check=True, timeout=30)
        game.ok("wait 0.1")

    rows, titled, market = play(game, click, "wait 0.1", limit=4000)
    game.quit()
    check_story(game, rows, titled, market, every_row=False)
    print("intro_play: a window played all %d rows by mouse clicks into the market" % ROWS)


try:
    window() if MODE == "window" else headless()
finally:
    shutil.rmtree(WORK, ignore_errors=True)
