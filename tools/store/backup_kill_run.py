#!/usr/bin/env python3
"""Backup kill run: starts the headless game on one save again and again, the game's clock moved on
by a random time before each start, SIGKILLs every start at a random moment, and checks the save's
backups after every kill.

A start takes a backup when the newest one is an hour old or more, so the clock steps (10 to 45
minutes by default) make about every other start take one, and the eight kept roll over many times.
Each start is killed in one of three ways:

  start    at a random moment of its first 0.3 s, while the store opens and the backup is taken;
  copy     the moment a new file shows in backups/, plus 0 to 20 ms: in the middle of the copy;
  play     at a random moment between 0.3 s and 1.5 s, while the market plays and commits frames.

The save is padded with filler records (--pad-kb, 4096 by default) so that a copy takes long enough
for kills to land inside it. After every kill: every backup passes PRAGMA integrity_check (each file
once, as backups never change after they are named), there are never more than eight, no two of all
the backups ever seen were taken within the same hour, the store passes its own check, and a start
that played past its start-up when a backup was due has taken one. At the end a start that is not
killed must leave no unfinished copy behind. The figures go to standard output (and --report FILE as
JSON); any failure exits 1.

  python3 tools/store/backup_kill_run.py --game build/quorvandell --starts 200
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta

NAME = re.compile(r"^save-(\d{8})-(\d{6})(?:-(\d+))?\.db$")
KEPT = 8
HOUR = timedelta(hours=1)


def stamp_of(name):
    m = NAME.match(name)
    return datetime.strptime(m.group(1) + m.group(2), "%Y%m%d%H%M%S") if m else None


def check_file(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=5)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    except sqlite3.DatabaseError as e:
        return "not readable: %s" % e
    finally:
        db.close()


def pad_store(store, kb):
    db = sqlite3.connect(store, timeout=5)
    filler = "x" * 1000
    with db:
        for i in range(kb):
            db.execute("INSERT INTO kv(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                       ("Filler_%05d" % i, '{"filler":"%s"}' % filler))
    db.close()


class Run:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.data = tempfile.mkdtemp(prefix="qv-backup-kill-")
        self.store = os.path.join(self.data, "save.db")
        self.folder = os.path.join(self.data, "backups")
        self.clock = datetime(2026, 12, 24, 9, 0, 0)
        self.checked = {}  # backup name -> verdict
        self.seen = set()  # every finished backup ever listed
        self.failures = []
        self.figures = {"starts": 0, "kills": {"start": 0, "copy": 0, "play": 0}, "backups_taken": 0,
                        "max_backups": 0, "backups_checked": 0, "kills_leaving_partial_copy": 0,
                        "due_starts_played": 0, "store_checks": 0}

    def game(self, extra):
        cmd = [self.args.game, "--headless", "--data-dir", self.data, "--clock",
               self.clock.strftime("%Y-%m-%dT%H:%M:%S"), "--step", "0.25"] + extra
        return subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def listing(self):
        try:
            return sorted(os.listdir(self.folder))
        except FileNotFoundError:
            return []

    def fail(self, what):
        self.failures.append("start %d (clock %s): %s" % (self.figures["starts"], self.clock, what))

    def start_and_kill(self, index):
        before = set(self.listing())
        newest = max((stamp_of(n) for n in before if stamp_of(n)), default=None)
        due = newest is None or not (newest <= self.clock < newest + HOUR)
        mode = self.rng.choice(("start", "copy", "play"))
        proc = self.game(["--seconds", "100000", "--seed", str(index)])
        began = time.monotonic()
        if mode == "start":
            time.sleep(self.rng.uniform(0.0, 0.3))
        elif mode == "copy":
            # Watch for the copy to appear; a start that is not due shows none and is killed at 0.5 s.
            while time.monotonic() - began < 0.5 and proc.poll() is None:
                if set(self.listing()) - before:
                    time.sleep(self.rng.uniform(0.0, 0.02))
                    break
                time.sleep(0.0005)
        else:
            time.sleep(self.rng.uniform(0.3, 1.5))
        ran = time.monotonic() - began
        if proc.poll() is not None:
            self.fail("the game ended by itself with code %s: %s" % (proc.returncode, proc.stderr.read().decode()[-500:]))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        proc.stderr.close()
        self.figures["kills"][mode] += 1
        return due, mode, ran

    def check_after(self, due, ran):
        names = self.listing()
        finished = [n for n in names if NAME.match(n)]
        if any(".partial" in n for n in names):
            self.figures["kills_leaving_partial_copy"] += 1
        stray = [n for n in names if not NAME.match(n) and ".partial" not in n]
        if stray:
            self.fail("files in backups/ that are neither backups nor unfinished copies: %s" % stray)
        self.figures["max_backups"] = max(self.figures["max_backups"], len(finished))
        if len(finished) > KEPT:
            self.fail("%d backups kept: %s" % (len(finished), finished))
        for name in finished:
            if name in self.checked:
                continue
            verdict = check_file(os.path.join(self.folder, name))
            self.checked[name] = verdict
            self.figures["backups_checked"] += 1
            if verdict != "ok":
                self.fail("backup %s fails integrity_check: %s" % (name, verdict))
        self.seen.update(finished)
        if due and ran >= 1.0:
            # Long past its start-up: a start that found the newest backup an hour old has taken one.
            self.figures["due_starts_played"] += 1
            if self.clock.strftime("save-%Y%m%d-%H%M%S.db") not in finished:
                self.fail("a backup was due and the start played %.1f s without taking one" % ran)
        stamps = sorted(stamp_of(n) for n in self.seen)
        for a, b in zip(stamps, stamps[1:]):
            if b - a < HOUR:
                self.fail("backups taken %s and %s, within the hour" % (a, b))
        self.figures["store_checks"] += 1
        verdict = check_file(self.store)
        if verdict != "ok":
            self.fail("the store fails integrity_check: %s" % verdict)

    def run(self):
        # A played market, then the filler that makes each copy long enough to be killed in.
        first = self.game(["--seconds", "60", "--seed", "1"])
        first.communicate()
        if first.returncode != 0:
            raise SystemExit("the first start failed with code %d" % first.returncode)
        pad_store(self.store, self.args.pad_kb)
        shutil.rmtree(self.folder, ignore_errors=True)  # the first start's backup holds no filler
        for index in range(self.args.starts):
            self.clock += timedelta(seconds=round(60 * self.rng.uniform(self.args.min_step, self.args.max_step)))
            self.figures["starts"] += 1
            due, mode, ran = self.start_and_kill(index)
            self.check_after(due, ran)
        # A start that is not killed clears what the kills left half copied.
        self.clock += timedelta(minutes=5)
        last = self.game(["--frames", "2"])
        last.communicate()
        if any(".partial" in n for n in self.listing()):
            self.fail("an unfinished copy is left after a start that was not killed: %s" % self.listing())
        for name in [n for n in self.listing() if NAME.match(n)]:
            if check_file(os.path.join(self.folder, name)) != "ok":
                self.fail("backup %s fails integrity_check at the end" % name)
        self.figures["backups_taken"] = len(self.seen)
        self.figures["failures"] = len(self.failures)
        return self.figures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", required=True)
    ap.add_argument("--starts", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--pad-kb", type=int, default=4096, help="filler records of about 1 KB each")
    ap.add_argument("--min-step", type=float, default=10, help="least minutes the clock moves between starts")
    ap.add_argument("--max-step", type=float, default=45)
    ap.add_argument("--report", help="write the figures as JSON to this file")
    ap.add_argument("--keep", action="store_true", help="keep the data folder for inspection")
    args = ap.parse_args()
    run = Run(args)
    try:
        figures = run.run()
    finally:
        if not args.keep:
            shutil.rmtree(run.data, ignore_errors=True)
        else:
            print("data folder:", run.data)
    print(json.dumps(figures, indent=2))
    if args.report:
        with open(args.report, "w") as f:
            json.dump(figures, f, indent=2)
    for failure in run.failures[:20]:
        print("FAIL:", failure)
    sys.exit(1 if run.failures else 0)


if __name__ == "__main__":
    main()
