#!/usr/bin/env python3
"""Plays the first half hour in a real window, as the scripted player does, and takes pictures of it.

    xvfb-run -a -s "-screen 0 800x1400x24" python3 tools/balance/window_play.py build/quorvandell OUT_DIR

The game runs in a window on the X server (not headless) in real time, from a new save: the intro
skipped with --skip-intro, the tutorial with its skip button. The player's habits are those of
player.py; only the waits between its decisions are spent where there is something to see:
- the first merges: a picture right after each of the first few;
- the counters: now and then a few seconds on the entrance's page and then on the first kiosk's, a
  picture every quarter second, so that a ticket's rising amount and a sale's are caught;
- otherwise the first kiosk's page, a picture every 20 seconds of play.
OUT_DIR gets the pictures (NNNN_<play time>_<what>.png), the player's log and its summary (summary.json).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import player  # noqa: E402

WATCH_EVERY = 150.0    # seconds of play between close looks at the entrance's and the first kiosk's counters
WATCH_HOLD = 4.0       # seconds each close look lasts
MERGE_SHOTS = 6        # pictures of the first merges
PAGE_SHOTS = 20.0      # seconds between pictures of the first kiosk's page


class WindowPlayer(player.Player):
    def __init__(self, args, data_dir, out):
        self.out = out
        self.shots = 0
        self.merges_shot = 0
        self.next_watch = 60.0
        self.next_page_shot = 0.0
        super().__init__(args, data_dir)

    def shot(self, what):
        self.game.refresh()
        self.shots += 1
        name = f"{self.shots:04d}_{player.hms(self.now())}_{what}.png"
        self.game.do("shot " + os.path.join(self.out, name))

    def merge_pair(self, kid):
        merged = super().merge_pair(kid)
        if merged and self.merges_shot < MERGE_SHOTS:
            self.merges_shot += 1
            self.shot(f"merge{self.merges_shot}_kiosk{kid}")
        return merged

    def watch(self, page, what):
        """Stays on a page for a few seconds with a picture every quarter second: a ticket's or a
        sale's amount rises over the counter for about a second, so some pictures catch it."""
        if not self.goto(page):
            return
        for _ in range(int(WATCH_HOLD / 0.25)):
            self.game.do("wait 0.25")
            self.shot(what)

    def feed_while_waiting(self, seconds):
        """The wait between decisions, spent where there is something to see."""
        end = self.now() + seconds
        if self.now() >= self.next_watch and self.open_count() >= 1:
            self.next_watch = self.now() + WATCH_EVERY
            self.watch(0, "entrance")
            self.watch(1, "kiosk1_sale")
        elif self.goto(1):
            while self.now() < end:
                if self.now() >= self.next_page_shot:
                    self.next_page_shot = self.now() + PAGE_SHOTS
                    self.shot("kiosk1")
                self.game.do(f"wait {min(PAGE_SHOTS, max(0.25, end - self.now())):.2f}")
                self.game.refresh()
        left = end - self.now()
        if left > 0.25:
            self.game.do(f"wait {left:.2f}")
        return True


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("out")
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    args = player.parse([a.binary, "--windowed", "--window", "720x1280", "--minutes", str(a.minutes),
                         "--seed", str(a.seed), "--log-minutes", "1", "--max-restarts", "0"])
    data_dir = os.path.join(a.out, "save")
    os.makedirs(data_dir, exist_ok=True)
    p = WindowPlayer(args, data_dir, a.out)
    log = open(os.path.join(a.out, "log.txt"), "w", encoding="utf-8")

    def say(line):
        print(line, file=sys.stderr, flush=True)
        log.write(line + "\n")
        log.flush()
    try:
        p.play(a.minutes * 60, say)
    finally:
        result = player.summary(p, a.minutes * 60)
        p.game.close()
    player.write_summary(os.path.join(a.out, "summary.json"), result)
    say(player.markdown(result, args))
    say(f"pictures: {p.shots} in {a.out}; refused commands: {p.refused}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
