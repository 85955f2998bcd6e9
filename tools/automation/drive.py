#!/usr/bin/env python3
"""A program that plays the game through its automation window (standard library only).

It starts the game with `--script -`, sends one command at a time, waits for each answer line,
reads dumps and decides its next move: here it skips the tutorial of the new save, takes the daily
reward if its popup greets the player, opens the options with the back key, finds the close button
of the front-most popup in the dump and taps it.

    python3 tools/automation/drive.py [GAME_BINARY]
"""
import json
import os
import socket
import sqlite3
import subprocess
import sys
import tempfile

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tutorial  # noqa: E402


def free_port():
    """A loopback port nothing listens on at the moment (for a server a test starts)."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def seed_save(binary, data_dir, clock, user=None, open_kiosks=0, on_sale=2):
    """Makes a new save in `data_dir` (a start of two frames on `clock`), past its tutorial, updates the
    player record with the members in `user`, and opens the first `open_kiosks` kiosks with `on_sale` level-1 products on their
    counters (two sale slots are open on a new shelf)."""
    subprocess.run([binary, "--headless", "--quiet", "--clock", clock, "--data-dir", data_dir, "--frames", "2"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(RESOURCES, "Data", "product.json"), encoding="utf-8") as f:
        rows = json.load(f)["TABLE"]
    first = {}
    for row in sorted(rows, key=lambda r: r["LV"]):
        first.setdefault(row["KIOSK_ID"], row["ID"])
    db = sqlite3.connect(os.path.join(data_dir, "save.db"))

    def update(key, change):
        record = json.loads(db.execute("SELECT value FROM kv WHERE key=?", (key,)).fetchone()[0])
        change(record)
        db.execute("UPDATE kv SET value=? WHERE key=?", (json.dumps(record), key))

    # A seeded market has been played: its tutorial is over (a pending one would start the save anew).
    update("Quorvandell_UserData", lambda r: r.update({"isTuto": False, **(user or {})}))
    for k in range(1, open_kiosks + 1):
        update(f"Quorvandell_Kiosk_{k}", lambda r: r.update(bOpen=True))
        counter = [{"bOpen": True, "eGiftType": 0, "eStockType": 0, "nSaleIdx": i, "nInvenIdx": i,
                    "nProductID": first[k]} for i in range(on_sale)]
        update(f"Quorvandell_Kiosk_{k}_Product", lambda r: r.update(aCProduct=counter))
    db.commit()
    db.close()


class Game:
    """One headless game driven over standard input and output."""

    def __init__(self, binary, data_dir, seed=1, options=()):
        """`options`: more command-line options, e.g. ("--step", "0.25", "--clock", "2024-01-01T09:00:00")."""
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen(
            [binary, "--headless", "--quiet", "--seed", str(seed), "--data-dir", data_dir, "--script", "-",
             *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.dump_path = os.path.join(data_dir, "dump.json")

    def send(self, command):
        """Sends one command and returns its answer line: "ok" or the error."""
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise RuntimeError(f"the game ended before answering '{command}' (exit {self.proc.wait()})")
        return answer.rstrip("\n")

    def do(self, command):
        """Sends a command that must succeed."""
        answer = self.send(command)
        if answer != "ok":
            raise RuntimeError(f"'{command}' failed: {answer}")

    def dump(self):
        """The game's state as the dump shows it now."""
        self.do("dump " + self.dump_path)
        with open(self.dump_path, encoding="utf-8") as f:
            return json.load(f)

    def close(self):
        """Ends the input (the game then exits 0) and returns the exit code."""
        self.proc.stdin.close()
        return self.proc.wait(timeout=30)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "quorvandell")
    with tempfile.TemporaryDirectory() as data_dir:
        game = Game(binary, data_dir)
        game.do("wait 0.5")
        state = game.dump()
        # A new save begins with the tutorial; this driver skips it with its button.
        if isinstance(state["tutorial"], dict):
            print(f"tutorial at step {state['tutorial']['step']}: skipped")
            state = tutorial.skip(game)
        print(f"gold {state['gold']} ({state['goldLabel']}), {len(state['popups'])} popup(s) open")

        # On a day when the daily reward is due its popup greets the player: take it and close it.
        for popup in reversed(state["popups"]):
            if popup["name"] != "PopupDailyReward":
                continue
            if popup.get("getReward"):
                game.do("tap " + popup["buttons"]["BtnGet"])
            game.do("tap " + popup["buttons"]["Close"])
            game.do("wait 0.5")
            state = game.dump()
            print(f"took the daily reward: {len(state['popups'])} popup(s) open")

        game.do("key escape")
        game.do("wait 0.5")
        state = game.dump()
        if not state["popups"] or state["popups"][-1]["name"] != "PopupOption":
            raise RuntimeError("the back key did not open the options")
        front = state["popups"][-1]
        print(f"front popup {front['name']}: texts {front['texts']}, buttons {sorted(front['buttons'])}")

        close = front["buttons"].get("Close")
        if close is None:
            raise RuntimeError(f"{front['name']} shows no close button")
        game.do("tap " + close)
        game.do("wait 0.5")
        state = game.dump()
        print(f"after tapping {close}: {len(state['popups'])} popup(s) open")
        if state["popups"]:
            raise RuntimeError("the popup is still open")

        # A wrong command is answered with its error, and the game stops with exit code 2.
        answer = game.send("jump 3")
        code = game.proc.wait(timeout=30)
        print(f"'jump 3' answered: {answer} (exit {code})")
        if answer == "ok" or code != 2:
            raise RuntimeError("an unknown command should fail with exit code 2")
    return 0


if __name__ == "__main__":
    sys.exit(main())
