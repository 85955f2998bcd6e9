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
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tutorial  # noqa: E402


class Game:
    """One headless game driven over standard input and output."""

    def __init__(self, binary, data_dir, seed=1, args=()):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen(
            [binary, "--headless", "--quiet", "--seed", str(seed), "--data-dir", data_dir, *args, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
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
