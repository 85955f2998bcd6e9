#!/usr/bin/env python3
"""Kill campaign: plays one save through many runs of the headless game, SIGKILLs every run, and
checks the save store after every kill while another program keeps opening it.

Each run drives the game with `--script -` (it stands still between commands; a command's `ok`
comes after the frame that handled it, and a frame's writes are committed at its end): it opens
kiosks, buys, merges, puts products on sale, trashes them, catches gift boxes, claims trophies,
leaves and comes back (offline earnings), moves to the next land or resigns, and closes or leaves
open whatever popups come up. Meanwhile a second program opens the store read-write at random
moments, between commands and while frames run, reads every record, and sometimes writes and
commits a key of its own. A run ends in a SIGKILL of one of three kinds:

  idle     while the game waits for its next command (also during a merge's animation, with
           popups open, under the loading screen of a land change): the store must hold exactly
           what the game had committed, i.e. what its last dump shows for every record that is
           saved as it changes (gold, gems, land, honor, fame, every kiosk and shelf, the yard's
           level), and the game must still hold its locks on save.db and no deleted store file;
  frames   while a `wait` runs frames: nothing committed before the wait may be missing (the
           shelves exactly as before, gold and gems not below, the land as before or the pending
           change applied);
  start    while the game starts: the store as it was, or with the start's own writes.

After every kill: `PRAGMA integrity_check` is ok, every record is valid JSON, every key the other
program committed is there with its last value, and the next start reports nothing unreadable or
damaged. The figures go to standard output (and --report FILE as JSON); any failure exits 1.

  python3 tools/store/kill_campaign.py --game build/quorvandell --kills 1000
"""
import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from collections import Counter
from datetime import datetime, timedelta

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
USER_KEY = "Quorvandell_UserData"
PENDING_KEY = "Quorvandell_PendingLand"
OUTSIDE_PREFIX = "Outside_"
NOT_JSON = {"curLanguage", "Quorvandell_Intro"}
BAD_LOG = ("could not be read", "is damaged", "not a readable database", "unreadable")
CLOSE_BUTTONS = ("Close", "BtnOk", "Ok", "No", "BtnLater", "BtnGet")
# Commands answered after the frames they ran: what they changed is committed when `ok` comes. The
# others (`focus gained`, `clock`, `dump`) are answered at once, and what they change waits for the end
# of the next frame; `focus lost` commits at once all the game holds, an earlier `focus gained`'s payment too.
FRAME_COMMANDS = ("wait", "frames", "tap", "drag", "press", "move", "release", "key")


class DriverError(Exception):
    """The game answered a command with an error or not at all: a fault of the game or of this tool."""


def load_products():
    """productId -> (kiosk id, level), and (kiosk id, level) -> productId, from the product table."""
    with open(os.path.join(ROOT, "resources", "Data", "product.json")) as f:
        rows = json.load(f)["TABLE"]
    by_id = {r["ID"]: (r["KIOSK_ID"], r["LV"]) for r in rows}
    by_level = {(r["KIOSK_ID"], r["LV"]): r["ID"] for r in rows}
    return by_id, by_level


class Outside:
    """Another program that opens the store read-write: the sqlite3 tool, a backup, a sync client."""

    def __init__(self, store, rng):
        self.store = store
        self.rng = rng
        self.written = {}  # key -> last committed value
        self.opens = 0
        self.writes = 0
        self.busy = 0
        self.records_read = 0
        self.bad_records = []
        self.lock = threading.Lock()
        self.serial = 0

    def visit(self, write):
        db = sqlite3.connect(self.store, timeout=5)
        try:
            rows = db.execute("SELECT key, value FROM kv").fetchall()
            bad = [k for k, v in rows if not readable(k, v)]
            key = value = None
            if write:
                with self.lock:
                    self.serial += 1
                    key = "%s%d" % (OUTSIDE_PREFIX, self.rng.randrange(4))
                    value = str(self.serial)
                db.execute("INSERT INTO kv(key, value) VALUES(?, ?) "
                           "ON CONFLICT(key) DO UPDATE SET value=excluded.value", (key, value))
                db.commit()
        except sqlite3.OperationalError as e:
            # A lock held by the game beyond the wait: the write did not happen, nothing to remember.
            with self.lock:
                self.busy += 1
            if "locked" not in str(e) and "busy" not in str(e):
                raise
            return
        finally:
            db.close()
        with self.lock:
            self.opens += 1
            self.records_read += len(rows)
            self.bad_records.extend(bad)
            if key:
                self.writes += 1
                self.written[key] = value

    def during(self, seconds, stop):
        """Visits at random moments for up to `seconds` of real time, or until `stop` is set."""
        end = time.monotonic() + seconds
        while not stop.is_set() and time.monotonic() < end:
            stop.wait(self.rng.uniform(0.0, 0.03))
            if stop.is_set():
                break
            self.visit(self.rng.random() < 0.5)


def readable(key, value):
    if key.startswith(OUTSIDE_PREFIX):
        return True
    if key == "curLanguage":
        return re.fullmatch(r"-?\d+", value) is not None
    if key in NOT_JSON:
        return True
    try:
        return isinstance(json.loads(value), dict)
    except ValueError:
        return False


def read_store(store):
    db = sqlite3.connect(store, timeout=5)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = dict(db.execute("SELECT key, value FROM kv"))
    finally:
        db.close()
    return verdict, rows


def locks_held(pid, store):
    st = os.stat(store)
    where = "%02x:%02x:%d" % (os.major(st.st_dev), os.minor(st.st_dev), st.st_ino)
    held = 0
    with open("/proc/locks") as f:
        for line in f:
            fields = line.split()
            if len(fields) > 1 and fields[1] == "->":
                del fields[1]
            if len(fields) >= 6 and fields[1] == "POSIX" and fields[4] == str(pid) and fields[5] == where:
                held += 1
    return held


def deleted_store_files(pid, data):
    out = []
    fd_dir = "/proc/%d/fd" % pid
    for fd in os.listdir(fd_dir):
        try:
            target = os.readlink(os.path.join(fd_dir, fd))
        except OSError:
            continue
        if target.startswith(data) and target.endswith("(deleted)"):
            out.append(target)
    return out


class Expectation:
    """What the store must hold, taken from a dump of the game standing still."""

    def __init__(self, dump, merging, pending):
        self.gold = int(dump["gold"])
        self.gems = dump["gems"]
        self.land = dump["land"]
        self.honor = dump["honor"]
        self.fame = dump["fame"]
        self.storage_lv = dump.get("storage", {}).get("level", 1)
        self.pending = pending  # "move", "resign" or None: confirmed, the market restarting under the title
        self.kiosks = {}
        for k in dump["kiosks"]:
            layout = []
            for slot, entry in enumerate(k.get("inven", [])):
                p = entry["product"]
                if p:
                    merge = merging.get((k["id"], slot))
                    pid = merge[1] if merge and merge[0] == p["productId"] else p["productId"]
                    layout.append((slot, pid, bool(p["onSale"])))
            self.kiosks[k["id"]] = {"open": k["open"], "baseLv": k.get("baseLv"), "quickSlotLv": k.get("quickSlotLv"),
                                    "freeProducts": k.get("freeProducts"), "layout": sorted(layout)}


def stored_state(rows):
    user = json.loads(rows[USER_KEY])
    out = {"gold": int(user["saveGold"]), "gems": user["ulGem"], "land": user["nCurrAreaIdx"],
           "honor": user["ulHonorPoint"], "fame": user["ulFamePoint"], "pending": PENDING_KEY in rows,
           "storage_lv": json.loads(rows["Quorvandell_Storage"])["nStorageLv"] if "Quorvandell_Storage" in rows else 1,
           "kiosks": {}}
    for i in range(1, 7):
        kiosk = json.loads(rows["Quorvandell_Kiosk_%d" % i]) if "Quorvandell_Kiosk_%d" % i in rows else {}
        shelf = json.loads(rows["Quorvandell_Kiosk_%d_Product" % i]) if "Quorvandell_Kiosk_%d_Product" % i in rows else {}
        layout = sorted((p["nInvenIdx"], p["nProductID"], p["eStockType"] == 0) for p in shelf.get("aCProduct", []))
        out["kiosks"][i] = {"open": bool(kiosk.get("bOpen", False)), "baseLv": shelf.get("nBaseLv", 1),
                            "quickSlotLv": shelf.get("nQuickSlotLv", 1), "freeProducts": shelf.get("nFreeProductCnt", 0),
                            "layout": layout}
    return out


def compare_exact(exp, got):
    """Differences between what the game had committed and what the store holds after an idle kill."""
    diffs = []
    for member in ("gold", "gems", "land", "honor", "fame"):
        if getattr(exp, member) != got[member]:
            diffs.append("%s: committed %r, stored %r" % (member, getattr(exp, member), got[member]))
    if exp.pending:
        # Confirmed: the marker and the cleared market are committed with the confirmation's frame.
        if not got["pending"]:
            diffs.append("the confirmed %s is not stored" % exp.pending)
        for i, k in got["kiosks"].items():
            if k["layout"] or k["baseLv"] != 1 or k["quickSlotLv"] != 1:
                diffs.append("kiosk %d: shelves not cleared for the %s" % (i, exp.pending))
        return diffs
    if got["pending"]:
        diffs.append("a land change is stored that the game never confirmed")
    if exp.storage_lv != got["storage_lv"]:
        diffs.append("yard level: committed %r, stored %r" % (exp.storage_lv, got["storage_lv"]))
    for i, k in exp.kiosks.items():
        g = got["kiosks"][i]
        for member in ("open", "baseLv", "quickSlotLv", "freeProducts", "layout"):
            if k[member] is not None and k[member] != g[member]:
                diffs.append("kiosk %d %s: committed %r, stored %r" % (i, member, k[member], g[member]))
    return diffs


def compare_after(exp, got):
    """Differences that mean something committed before the last idle moment was lost (a kill while
    frames ran, or while the game started: later frames may only have added to it)."""
    diffs = []
    pending = exp.pending
    applied = False
    if got["pending"] and not pending:
        diffs.append("a land change is stored that the game never confirmed")
    if pending:
        if got["pending"]:
            # Still pending: the old player record, cleared shelves.
            if (got["land"], got["fame"]) != (exp.land, exp.fame):
                diffs.append("pending change: the player record changed before it was applied")
            for i, k in got["kiosks"].items():
                if k["layout"]:
                    diffs.append("kiosk %d: shelves not cleared for the pending change" % i)
            return diffs
        moved = got["land"] == exp.land + 1 and got["fame"] == exp.fame
        resigned = got["land"] == 0 and got["fame"] == exp.fame + exp.honor
        ok = {"move": moved, "resign": resigned}.get(pending, moved or resigned)
        if not ok:
            diffs.append("the %s was neither kept pending nor applied: land %d fame %d (before: land %d fame %d honor %d)"
                         % (pending, got["land"], got["fame"], exp.land, exp.fame, exp.honor))
        applied = True
    if applied:
        # The new land's market starts with empty shelves, and nothing is bought without a finger.
        for i, k in got["kiosks"].items():
            if k["layout"]:
                diffs.append("kiosk %d: shelves of the old land carried into the new one" % i)
        return diffs
    for member in ("gold", "gems", "honor"):
        if got[member] < getattr(exp, member):
            diffs.append("%s: %r committed before, %r stored" % (member, getattr(exp, member), got[member]))
    for member in ("land", "fame"):
        if got[member] != getattr(exp, member):
            diffs.append("%s: %r committed before, %r stored" % (member, getattr(exp, member), got[member]))
    if got["storage_lv"] != exp.storage_lv:
        diffs.append("yard level: %r committed before, %r stored" % (exp.storage_lv, got["storage_lv"]))
    for i, k in exp.kiosks.items():
        g = got["kiosks"][i]
        if k["open"] != g["open"]:
            diffs.append("kiosk %d open: committed %r, stored %r" % (i, k["open"], g["open"]))
        if k["layout"] != g["layout"]:
            diffs.append("kiosk %d shelves: committed %r, stored %r" % (i, k["layout"], g["layout"]))
        for member in ("baseLv", "quickSlotLv", "freeProducts"):
            if k[member] is not None and g[member] < k[member]:
                diffs.append("kiosk %d %s: committed %r, stored %r" % (i, member, k[member], g[member]))
    return diffs


class Game:
    def __init__(self, args, data, clock, seed, log_path):
        self.log_path = log_path
        self.err = open(log_path, "w")
        self.proc = subprocess.Popen(
            [args.game, "--headless", "--seed", str(seed), "--clock", clock, "--data-dir", data, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, text=True, bufsize=1)
        self.dumps = 0
        self.dump_path = os.path.join(os.path.dirname(log_path), "dump.json")
        self.rate = 0.0005  # real seconds per second of game time, measured as the run goes
        self.committed = True  # everything the game holds has been committed

    def send(self, command, wait_answer=True):
        if not command.startswith("dump "):
            self.committed = command.split(" ")[0] in FRAME_COMMANDS or command == "focus lost"
        try:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise DriverError("the game is gone before %r" % command)
        if wait_answer:
            self.answer(command)

    def answer(self, command):
        ready, _, _ = select.select([self.proc.stdout], [], [], 120)
        if not ready:
            raise DriverError("no answer to %r" % command)
        line = self.proc.stdout.readline()
        if line != "ok\n":
            raise DriverError("%r answered %r" % (command, line))

    def wait(self, seconds):
        start = time.monotonic()
        self.send("wait %.3f" % seconds)
        if seconds >= 0.5:
            self.rate = 0.7 * self.rate + 0.3 * (time.monotonic() - start) / seconds

    def dump(self):
        self.send("dump " + self.dump_path)
        self.dumps += 1
        with open(self.dump_path) as f:
            return json.load(f)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout):
            try:
                stream.close()
            except (BrokenPipeError, OSError):
                pass
        self.err.close()

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()


class Campaign:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.work = args.work or tempfile.mkdtemp(prefix="qv_kill_campaign_")
        self.data = os.path.join(self.work, "data")
        self.store = os.path.join(self.data, "save.db")
        self.products, self.levels = load_products()
        self.outside = Outside(self.store, random.Random(args.seed + 1))
        self.clock = datetime(2024, 1, 1, 9, 0, 0)
        self.figures = Counter()
        self.failures = []
        self.merging = {}  # (kiosk, slot) -> (old id, id it becomes)
        self.pending = None
        self.flushed = None  # the dump whose state the last `focus lost` committed, during one action

    # --- driving ---------------------------------------------------------------------------------

    def expect(self, dump):
        # A merge's target shows its old product until its animation ends; the record already holds the new.
        for (kiosk, slot), (old, new) in list(self.merging.items()):
            entry = dump["kiosks"][kiosk - 1]["inven"]
            p = entry[slot]["product"] if slot < len(entry) else None
            if not p or p["productId"] != old:
                del self.merging[(kiosk, slot)]
        if self.pending and "title" not in dump:
            self.pending = None
        return Expectation(dump, self.merging, self.pending)

    def act(self, game, dump):
        """One player action chosen from what the dump shows; returns a label of what was done."""
        rng = self.rng
        if "title" in dump:
            game.wait(rng.uniform(0.1, 1.5))
            return "title"
        popups = dump["popups"]
        if popups and rng.random() < 0.75:
            top = popups[-1]
            buttons = top["buttons"]
            if top["name"] == "PopupOfflineEarn" and "Bonus" in buttons and rng.random() < 0.5:
                game.send("tap " + buttons["Bonus"])
                return "offline bonus"
            if top["name"] == "PopupTrophy":
                claims = [b for b in buttons if b.startswith("Claim")]
                if claims and rng.random() < 0.7:
                    game.send("tap " + buttons[rng.choice(claims)])
                    return "trophy claim"
            for name in CLOSE_BUTTONS:
                if name in buttons:
                    game.send("tap " + buttons[name])
                    return "close " + top["name"]
            game.send("key escape")
            return "back " + top["name"]
        if popups:
            game.wait(rng.uniform(0.1, 1.0))
            return "wait with popup"
        controls = dump["controls"]
        page = dump.get("page")
        kiosks = dump["kiosks"]
        # Pages: 0 the info center, then the open kiosks, then the lot of the next one to open.
        opened = sum(k["open"] for k in kiosks)
        on_kiosk = page is not None and 1 <= page <= min(6, opened + 1)
        kiosk = kiosks[page - 1] if on_kiosk else None
        choices = []
        if on_kiosk and kiosk["open"] and kiosk.get("menuPage") == "product":
            inven = kiosk["inven"]
            items = [(i, s["product"]) for i, s in enumerate(inven) if s["product"]]
            free = [i for i, s in enumerate(inven) if not s["product"]]
            loose = [(i, p) for i, p in items if p["open"] and not p["onSale"]]
            same = {}
            for i, p in loose:
                same.setdefault(p["productId"], []).append(i)
            pairs = [v for v in same.values() if len(v) >= 2]
            if free and "quick" in kiosk["controls"]:
                choices += ["quick"] * 5
            if free and kiosk.get("freeProducts", 0) > 0 and "free" in kiosk["controls"]:
                choices += ["free"] * 2
            if pairs:
                choices += ["merge"] * 10
            if loose:
                choices += ["sale"] * 2 + ["trash"] * (3 if not free else 1)
            if any(s["product"] for s in kiosk["sale"]):
                choices += ["unsale"]
            choices += ["page", "wait", "wait", "away"]
        elif on_kiosk and kiosk["open"] and kiosk["controls"].get("tabs", {}).get("product"):
            choices += ["tab"] * 3 + ["page"]
        elif on_kiosk and not kiosk["open"] and "open" in kiosk["controls"]:
            choices += ["open"] * 5 + ["page"]
        elif page == 0:
            if "lands" in controls:
                choices += ["lands"] * 3
            if "trophy" in controls:
                choices += ["trophy"]
            choices += ["page"] * 5 + ["wait", "away"]
        else:
            choices += ["page"] * 3 + ["wait"]
        if any(k.startswith("flybox") for k in controls):
            choices += ["flybox"] * 2
        action = rng.choice(choices)

        if action == "quick":
            game.send("tap " + kiosk["controls"]["quick"])
        elif action == "free":
            game.send("tap " + kiosk["controls"]["free"])
        elif action == "merge":
            slots = rng.choice(pairs)
            src, dst = rng.sample(slots, 2)
            old = kiosk["inven"][src]["product"]["productId"]
            game.send("drag %s %s" % (kiosk["inven"][src]["product"]["path"], kiosk["inven"][dst]["path"]))
            after = game.dump()["kiosks"][kiosk["id"] - 1]["inven"]
            if after[src]["product"] is None and after[dst]["product"] and after[dst]["product"]["productId"] == old:
                kid, lv = self.products[old]
                if (kid, lv + 1) in self.levels:
                    self.merging[(kiosk["id"], dst)] = (old, self.levels[(kid, lv + 1)])
            self.figures["merges"] += 1
        elif action == "sale":
            i, p = rng.choice(loose)
            target = rng.choice(kiosk["sale"])
            game.send("drag %s %s" % (p["path"], target["path"]))
        elif action == "trash":
            i, p = rng.choice(loose)
            game.send("drag %s %s" % (p["path"], kiosk["controls"]["trash"]))
        elif action == "unsale":
            s = rng.choice([s for s in kiosk["sale"] if s["product"]])
            game.send("tap " + s["product"]["path"])
        elif action == "tab":
            game.send("tap " + kiosk["controls"]["tabs"]["product"])
        elif action == "open":
            game.send("tap " + kiosk["controls"]["open"])
        elif action == "lands":
            game.send("tap " + controls["lands"])
            game.wait(0.5)
            d = game.dump()
            if d["popups"] and d["popups"][-1]["name"] == "PopupLands":
                buttons = d["popups"][-1]["buttons"]
                kind = "move" if "Move" in buttons and rng.random() < 0.7 else "resign"
                if rng.random() < 0.6:
                    game.send("tap " + buttons["Move" if kind == "move" else "Resign"])
                    game.wait(0.5)
                    d = game.dump()
                    box = d["popups"][-1] if d["popups"] else None
                    if box and box["name"] == "PopupMsgBox" and "Yes" in box["buttons"]:
                        if rng.random() < 0.6:
                            game.send("tap " + box["buttons"]["Yes"])
                            self.pending = kind
                            self.figures["land changes confirmed"] += 1
                            return "confirm " + kind
                        game.send("tap " + box["buttons"]["No"])
            return "lands popup"
        elif action == "trophy":
            game.send("tap " + controls["trophy"])
        elif action == "flybox":
            game.send("tap " + controls[rng.choice([k for k in controls if k.startswith("flybox")])])
        elif action == "page":
            # Mostly among the info center, the open kiosks and the next kiosk's lot.
            last = 1 + sum(k["open"] for k in kiosks)
            forward = (page or 0) < last and rng.random() < 0.75
            if forward and "next" in controls:
                game.send("tap " + controls["next"])
            elif "prev" in controls:
                game.send("tap " + controls["prev"])
            elif "next" in controls:
                game.send("tap " + controls["next"])
            game.wait(0.8)  # the map slides to the page
        elif action == "wait":
            game.wait(rng.uniform(0.05, 3.0))
        elif action == "away":
            if not game.committed:
                self.figures["absences committing the one before"] += 1
            game.send("focus lost")
            # The loss commits at once everything the game held, a settlement of an earlier absence that
            # no frame has committed yet included: the state of the last dump, taken after the last action.
            self.flushed = dump
            game.send("clock +%dm" % rng.randint(1, 150))
            game.send("focus gained")
            if rng.random() < 0.5:
                game.wait(0.05)
            self.figures["absences"] += 1
        return action

    # --- the rounds --------------------------------------------------------------------------------

    def prepare_store(self):
        """Between runs, as a player's own edit would: money to spend, now and then the next land's goal."""
        if not os.path.exists(self.store):
            return
        db = sqlite3.connect(self.store, timeout=5)
        try:
            row = db.execute("SELECT value FROM kv WHERE key=?", (USER_KEY,)).fetchone()
            if not row:
                return
            user = json.loads(row[0])
            changed = False
            if int(user.get("saveGold", "0")) < 10 ** 12:
                user["saveGold"] = str(10 ** 13)
                changed = True
            if self.rng.random() < 0.2:
                user["saveGrossProfit"] = str(10 ** 30)
                changed = True
            if changed:
                db.execute("UPDATE kv SET value=? WHERE key=?", (json.dumps(user, indent=4), USER_KEY))
                db.commit()
        finally:
            db.close()

    def check(self, kind, context, exp, game_log):
        verdict, rows = read_store(self.store)
        problems = []
        if verdict != "ok":
            problems.append("damaged store: " + verdict)
            self.figures["damaged stores"] += 1
        bad = [k for k, v in rows.items() if not readable(k, v)]
        if bad:
            problems.append("unreadable records: %r" % bad)
            self.figures["unreadable records"] += len(bad)
        aside = [k for k in rows if ".unreadable-" in k]
        if aside:
            problems.append("records set aside as unreadable: %r" % aside)
            self.figures["unreadable records"] += len(aside)
        broken = [f for f in os.listdir(self.data) if ".broken-" in f]
        if broken:
            problems.append("store moved aside as damaged: %r" % broken)
        for key, value in self.outside.written.items():
            if rows.get(key) != value:
                problems.append("the other program's %s=%s was lost (%r)" % (key, value, rows.get(key)))
                self.figures["outside writes lost"] += 1
        if USER_KEY in rows and exp is not None:
            got = stored_state(rows)
            diffs = compare_exact(exp, got) if kind == "idle" else compare_after(exp, got)
            if diffs:
                problems.append("records lost: " + "; ".join(diffs))
                self.figures["kills that lost records"] += 1
        for sign in BAD_LOG:
            if sign in game_log:
                problems.append("the game logged %r" % sign)
        # A commit that met the other program's lock is kept and retried: counted, not a loss by itself.
        self.figures["commit retries logged"] += game_log.count("save store: commit failed")
        self.figures["records checked"] += len(rows)
        if problems:
            self.fail(kind, context, problems)

    def fail(self, kind, context, problems):
        n = len(self.failures) + 1
        keep = os.path.join(self.work, "failure-%d" % n)
        shutil.copytree(self.data, keep, dirs_exist_ok=True)
        self.failures.append({"kill": self.figures["kills"], "kind": kind, "context": context,
                              "problems": problems, "store": keep})
        print("FAILURE at kill %d (%s, %s): %s" % (self.figures["kills"], kind, context, " | ".join(problems)),
              file=sys.stderr)

    def run_one(self, round_no):
        rng = self.rng
        self.prepare_store()
        self.clock += timedelta(minutes=rng.choice([0, 0, 1, 5, 30, 90, 600]), seconds=rng.randint(0, 59))
        before_rows = read_store(self.store)[1] if os.path.exists(self.store) else {}
        last_state = stored_state(before_rows) if USER_KEY in before_rows else None
        log_path = os.path.join(self.work, "run.log")
        game = Game(self.args, self.data, self.clock.strftime("%Y-%m-%dT%H:%M:%S"), round_no, log_path)
        kind = rng.choices(["idle", "frames", "start"], weights=[55, 35, 10])[0]
        if kind == "start" and last_state is not None:
            time.sleep(rng.uniform(0.0, 0.12))
            game.kill()
            self.figures["kills"] += 1
            self.figures["kills: start"] += 1
            exp = self.state_as_expectation(last_state)
            self.check("start", "start", exp, game.log())
            return
        self.merging = {}
        try:
            game.wait(0.05)
            dump = game.dump()
            exp = self.expect(dump)
            steps = rng.randint(1, 10)
            context = "start"
            for _ in range(steps):
                if rng.random() < 0.3:
                    self.outside.visit(rng.random() < 0.5)
                self.flushed = None
                context = self.act(game, dump)
                self.figures["action: " + context.split(" ")[0]] += 1
                if self.flushed is not None:
                    exp = self.expect(self.flushed)
                dump = game.dump()
                if game.committed:
                    exp = self.expect(dump)
                self.clock = datetime.strptime(dump["clock"], "%m/%d/%Y %H:%M") + timedelta(seconds=60)
                if context == "merge" and kind == "idle" and self.merging and rng.random() < 0.4:
                    break  # killed while the merge still plays
            if kind == "frames":
                self.kill_during_frames(game, exp, context)
            else:
                self.kill_idle(game, exp, context, dump)
        except DriverError as e:
            game.kill()
            self.figures["driver errors"] += 1
            self.fail("driver", str(e), ["the game stopped answering: %s" % e, game.log()[-2000:]])

    def state_as_expectation(self, state):
        class Stored:
            pass
        exp = Stored()
        for member in ("gold", "gems", "land", "honor", "fame", "storage_lv"):
            setattr(exp, member, state[member])
        exp.pending = "unknown" if state["pending"] else None
        exp.kiosks = {i: dict(k) for i, k in state["kiosks"].items()}
        return exp

    def kill_idle(self, game, exp, context, dump):
        outside_before = self.rng.random() < 0.6
        if outside_before:
            self.outside.visit(self.rng.random() < 0.6)
        held = locks_held(game.proc.pid, self.store)
        deleted = deleted_store_files(game.proc.pid, self.data)
        game.kill()
        self.figures["kills"] += 1
        self.figures["kills: idle"] += 1
        for label, on in (("mid-merge", bool(self.merging)), ("popup open", bool(dump["popups"])),
                          ("under the title", "title" in dump), ("outside just before", outside_before)):
            if on:
                self.figures["idle kills " + label] += 1
        problems = []
        if held == 0:
            problems.append("the game held no lock on save.db")
            self.figures["kills with the locks gone"] += 1
        if deleted:
            problems.append("the game wrote into deleted files: %r" % deleted)
        if problems:
            self.fail("idle", context, problems)
        self.check("idle", context, exp, game.log())

    def kill_during_frames(self, game, exp, context):
        # Headless frames are fast: a long stretch of play, killed at a random moment inside it.
        game.wait(self.rng.uniform(0.5, 3.0))
        seconds = self.rng.uniform(20.0, 400.0)
        stop = threading.Event()
        reader = threading.Thread(target=self.outside.during, args=(seconds * game.rate * 2 + 0.05, stop))
        reader.start()
        start = time.monotonic()
        game.send("wait %.3f" % seconds, wait_answer=False)
        time.sleep(self.rng.uniform(0.0, seconds * game.rate * 0.8))
        finished = bool(select.select([game.proc.stdout], [], [], 0)[0])
        game.kill()
        stop.set()
        reader.join()
        self.figures["kills"] += 1
        self.figures["kills: frames" + (" (wait already done)" if finished else "")] += 1
        self.check("frames", "%s, wait %.2f s, killed after %.0f ms" % (context, seconds,
                                                                         1000 * (time.monotonic() - start)),
                   exp, game.log())

    def run(self):
        os.makedirs(self.data, exist_ok=True)
        # The campaign plays a market, not the tutorial: a new save skips it as a player does. (A game
        # left during the tutorial rightly starts it again on a new record, which would read as a loss.)
        subprocess.run([self.args.game, "--headless", "--quiet", "--clock", self.clock.strftime("%Y-%m-%dT%H:%M:%S"),
                        "--data-dir", self.data, "--script", "-"], check=True,
                       input="wait 0.1\ntap UI/Canvas/Panel/Tutorial/Skip\nwait 0.5\nquit\n", text=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        round_no = 0
        while self.figures["kills"] < self.args.kills and len(self.failures) < self.args.max_failures:
            round_no += 1
            before = self.figures["kills"]
            self.run_one(round_no)
            if self.args.progress and self.figures["kills"] != before and self.figures["kills"] % 100 == 0:
                print("%d kills, %d failures, %.0f s" % (self.figures["kills"], len(self.failures),
                                                         time.monotonic() - started), file=sys.stderr)
        self.figures["outside opens"] = self.outside.opens
        self.figures["outside writes"] = self.outside.writes
        self.figures["outside busy"] = self.outside.busy
        self.figures["outside records read"] = self.outside.records_read
        self.figures["outside unreadable records"] = len(self.outside.bad_records)
        if self.outside.bad_records:
            self.failures.append({"kind": "outside", "problems": ["the other program read records that are not "
                                                                  "valid: %r" % self.outside.bad_records[:10]]})
        self.figures["seconds"] = round(time.monotonic() - started)
        return self.figures, self.failures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "quorvandell"))
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--work", help="folder for the save and the copies of failing stores (default: a new temporary one)")
    ap.add_argument("--keep", action="store_true", help="keep the work folder when nothing failed")
    ap.add_argument("--max-failures", type=int, default=20)
    ap.add_argument("--report", help="write the figures and failures as JSON to this file")
    ap.add_argument("--progress", action="store_true", help="a line on standard error every 100 kills")
    args = ap.parse_args()
    campaign = Campaign(args)
    figures, failures = campaign.run()
    for key in sorted(figures):
        print("%-40s %s" % (key, figures[key]))
    if args.report:
        with open(args.report, "w") as f:
            json.dump({"figures": figures, "failures": failures}, f, indent=2)
    if failures:
        print("%d failures; stores kept under %s" % (len(failures), campaign.work))
        return 1
    if not args.keep and not args.work:
        shutil.rmtree(campaign.work, ignore_errors=True)
    print("kill campaign: %d kills, no record lost, no store damaged" % figures["kills"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
