#!/usr/bin/env python3
"""A scripted player that plays the real game headless and measures its pacing (standard library only).

It drives the game through `--script -` exactly as a finger would: every tap and drag goes to a path
read from the dump. Its habits are those of a plain player: skip the tutorial, close whatever popup
appears, open the next kiosk once it is affordable, buy recipes into free inventory slots, merge equal
products, keep the sale slots filled with the best goods, buy kiosk and yard upgrades that cost a few
minutes of income, spend gems in the info center, and move land as soon as the lands popup offers `Move`.
With `--feed` it also waits at the dungeon while it has feed and feeds every expedition that asks; with
`--promote` it keeps the three promotions running.

    python3 tools/balance/player.py build/quorvandell --hours 48 --summary /tmp/pacing.json
    python3 tools/balance/player.py build/quorvandell --hours 48 --doc docs/balance.md
    python3 tools/balance/player.py build/quorvandell --minutes 4 --summary /tmp/smoke.json   # smoke run
    python3 tools/balance/player.py build/quorvandell --hours 48 --feed --promote --summary /tmp/engaged.json

Decisions come every few game seconds at first and every minute later (`--min-interval`,
`--max-interval`); between them the game runs on with large `wait` chunks.
"""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
CLOCK = "2026-01-05T08:00:00"
GIFT_OPEN_WAIT = 5.6      # seconds a shown shelf takes to open its wrapped gifts, and a margin
PAGE_GLIDE = 0.8          # seconds the map takes to settle on a page after an arrow tap
UPGRADE_WEIGHT = [3.0, 3.0, 1.0, 1.5, 1.5, 2.0, 0.7]   # slots first, as a player values them
MARKERS = ("<!-- measured:begin -->", "<!-- measured:end -->")
SOURCES = ("tickets", "sales", "dungeon", "vat", "dropped", "offline", "rewards")
CHECKPOINTS = (600, 3600, 3 * 3600, 10 * 3600, 24 * 3600, 48 * 3600)   # play times the income is reported at
AWAY_AT = (3600, 3 * 3600, 10 * 3600, 24 * 3600)           # play times the player steps away for an hour
PROMOTIONS = ("leaflet", "invitation", "bargainSale")      # the promotion page's start buttons
FEED_LOOK = 1.0           # seconds between looks at the cards while feeding (a card asks for 3 s)


class ScriptError(RuntimeError):
    """The game refused a command or ended unexpectedly."""


class Game:
    """One headless game driven one command at a time over standard input and output."""

    def __init__(self, binary, data_dir, seed, clock=CLOCK, trace=None, step=None, resources=None,
                 windowed=False, size=None):
        self.trace = trace
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        if windowed:
            # a real window on the X server of $DISPLAY (xvfb-run gives one), in real time; a first
            # start through the logo would play the intro, which this player skips
            env["SDL_VIDEODRIVER"] = "x11"
            mode = ["--skip-intro"]
        else:
            env["SDL_VIDEODRIVER"] = "dummy"
            mode = ["--headless"] + (["--step", str(step)] if step else [])
        self.proc = subprocess.Popen(
            [binary] + mode + ["--quiet", "--seed", str(seed), "--clock", clock, "--data-dir", data_dir, "--script", "-"]
            + (["--window", size] if size else []) + (["--resources", resources] if resources else []),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.dump_path = os.path.join(data_dir, "dump.json")
        self.state = {}

    def send(self, command):
        """Sends one command and returns its answer line ("ok" or the error)."""
        if self.trace:
            self.trace.write(command + "\n")
            self.trace.flush()
        try:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise ScriptError(f"the game ended before '{command}' (exit {self.proc.wait()})")
        answer = self.proc.stdout.readline()
        if not answer:
            raise ScriptError(f"the game ended before answering '{command}' (exit {self.proc.wait()})")
        return answer.rstrip("\n")

    def do(self, command):
        """Sends a command that must succeed."""
        answer = self.send(command)
        if answer != "ok":
            raise ScriptError(f"'{command}' failed: {answer}")

    def refresh(self):
        """Reads the dump into `state` and returns it."""
        self.do("dump " + self.dump_path)
        with open(self.dump_path, encoding="utf-8") as f:
            self.state = json.load(f)
        return self.state

    def close(self):
        """Ends the input; the game then exits 0 (or has already stopped with its own code)."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        try:
            return self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()


def load_table(name, resources=RESOURCES):
    with open(os.path.join(resources, "Data", name + ".json"), encoding="utf-8") as f:
        return json.load(f)["TABLE"]


def product(slot):
    return slot.get("product") or None


class Player:
    """A plain player's habits, applied through the screen only."""

    def __init__(self, args, data_dir, trace=None):
        self.args = args
        self.data_dir = data_dir
        self.trace = trace
        self.offset = 0.0          # game seconds played in earlier launches (after a restart)
        self.restarts = 0
        self.faults = []           # what the game refused, for the report (the first 50 kinds)
        self.refused = 0           # how many commands it refused in all
        self.game = self.launch()
        self.max_lv = {}
        self.row_lv = {}
        for row in load_table("product", args.resources or RESOURCES):
            self.row_lv[row["ID"]] = row["LV"]
            self.max_lv[row["KIOSK_ID"]] = max(self.max_lv.get(row["KIOSK_ID"], 0), row["LV"])
        self.yard_row = load_table("upgrade", args.resources or RESOURCES)[7]
        self.lands = load_table("lands", args.resources or RESOURCES)
        self.income = 0.0          # gold per minute, smoothed over the last waits
        self.earned = 0            # gold gained while the game ran between decisions
        self.marks = {}            # "land L kiosk K" / "land move L" -> game seconds
        self.next_land_check = args.land_check * 60
        self.next_gem_check = 0.0
        self.income_base = dict.fromkeys(SOURCES, 0)   # income of earlier launches (it counts per run)
        self.samples = []          # [play seconds, {source: gold earned since the first launch}]
        self.next_sample = 0.0
        self.away = []             # one entry per hour away: when, what it paid, what play paid
        self.away_left = [t for t in AWAY_AT if args.away]
        self.fed = 0               # cards fed (with --feed)
        self.feeds_seen = None     # the feed stock the dungeon page last showed
        self.next_feed_check = 0.0
        self.promoted = dict.fromkeys(PROMOTIONS, 0)   # promotions started (with --promote)

    # -- reading the dump -------------------------------------------------------------------------
    @property
    def s(self):
        return self.game.state

    def gold(self):
        return int(self.s["gold"])

    def now(self):
        """Game seconds played since the first launch."""
        return self.offset + float(self.s.get("time", 0.0))

    def launch(self):
        """Starts the game on the save, its clock where the last launch left it."""
        start = datetime.datetime.fromisoformat(CLOCK) + datetime.timedelta(seconds=self.offset)
        game = Game(self.args.binary, self.data_dir, self.args.seed + self.restarts,
                    start.isoformat(timespec="seconds"), self.trace, self.args.step, self.args.resources,
                    self.args.windowed, self.args.window)
        game.do("wait 1")
        # a window shows the logo and the title before the market
        for _ in range(60):
            if game.refresh().get("scene") == "MainScene" and "title" not in game.state and "page" in game.state:
                break
            game.do("wait 0.5")
        # A new save (or one left mid-tutorial) begins with the tutorial: this player skips it with
        # its button; the daily reward its end opens is closed like any other popup.
        tutorial = game.refresh().get("tutorial")
        if isinstance(tutorial, dict):
            game.do("tap " + tutorial["controls"]["skip"])
            game.do("wait 0.5")
            game.refresh()
        return game

    def restart(self, why):
        """A refused command or a crash ends the game: note it and come back as a player reopening it."""
        self.faults.append(f"at {hms(self.now())}: {why}")
        self.income_base = self.earned_by_source()
        if self.restarts >= self.args.max_restarts:
            raise ScriptError(f"{why} (after {self.restarts} restarts)")
        self.offset = self.now() + 1.0
        self.restarts += 1
        self.game.close()
        self.game = self.launch()

    def kiosk(self, kid):
        return self.s["kiosks"][kid - 1]

    def earned_by_source(self):
        """Gold earned since the first launch, by source (the dump's `income` counts one launch)."""
        got = self.s.get("income", {})
        return {k: self.income_base[k] + int(got.get(k, "0")) for k in SOURCES}

    def sample(self):
        """Keeps the income by source every half minute of play at first, every minute later."""
        if self.now() >= self.next_sample:
            self.samples.append([round(self.now(), 1), self.earned_by_source()])
            self.next_sample = self.now() + (30 if self.now() < 1800 else 60)

    def open_count(self):
        return sum(1 for k in self.s["kiosks"] if k["open"])

    def next_closed(self):
        return next((k for k in self.s["kiosks"] if not k["open"]), None)

    def price_rate(self):
        return int(self.lands[self.s["land"]]["PRICE_RATE"])

    def reserve(self):
        """Gold kept back for the next kiosk once it costs less than a stretch of income."""
        nxt = self.next_closed()
        if nxt and int(nxt["openCost"]) <= self.args.save_minutes * max(self.income, 1.0):
            return int(nxt["openCost"])
        return 0

    def tap(self, path, settle=0.1):
        """Taps a path from the dump; a refusal is noted, not fatal (the screen may have moved)."""
        answer = self.game.send("tap " + path)
        if answer != "ok":
            self.note(answer)
            return False
        if settle:
            self.game.do(f"wait {settle}")
        return True

    def drag(self, src, dst, settle=0.4):
        answer = self.game.send(f"drag {src} {dst}")
        if answer != "ok":
            self.note(answer)
            return False
        self.game.do(f"wait {settle}")
        return True

    def note(self, what):
        """Notes what went wrong; a refused command has ended the game, which then restarts."""
        if self.game.proc.poll() is not None or what.startswith("stdin:"):
            raise ScriptError(what)
        self.refused += 1
        if what not in self.faults and len(self.faults) < 50:
            self.faults.append(f"at {hms(self.now())}: {what}")

    # -- the game's own screens -------------------------------------------------------------------
    def close_popups(self):
        """Answers every popup the game puts up, front-most first."""
        for _ in range(12):
            popups = self.game.refresh()["popups"]
            if not popups:
                return
            front = popups[-1]
            buttons = front["buttons"]
            if front["name"] == "PopupNewProduct" and not buttons:
                self.game.do("wait 0.5")     # its buttons come when its show has ended
                continue
            order = {"PopupDailyReward": ("BtnGet", "Close"), "PopupFreeGift": ("BtnReward", "Close"),
                     "PopupNewProduct": ("BtnOk", "Close"), "PopupReview": ("BtnLater", "Close"),
                     "PopupOfflineEarn": ("Bonus", "Close")}.get(front["name"], ("Ok", "No", "Close"))
            path = next((buttons[b] for b in order if b in buttons), None)
            if path is None or not self.tap(path, settle=0.6):
                self.game.do("key escape")
                self.game.do("wait 0.6")
        self.note("popups kept coming back: " + ", ".join(p["name"] for p in self.s["popups"]))

    def goto(self, page):
        """Walks the map to a page with its arrows."""
        for _ in range(16):
            if self.game.refresh()["popups"]:
                self.close_popups()        # a popup's dim would take the arrow's tap
            here = self.s["page"]
            if here is None or here == page:
                return here == page
            arrow = self.s["controls"].get("next" if here < page else "prev")
            if arrow is None or not self.tap(arrow, settle=PAGE_GLIDE):
                self.close_popups()
        self.note(f"could not reach map page {page}")
        return False

    def catch_boxes(self):
        """Taps the gift boxes in flight, one at a time (each tap changes the others' paths)."""
        for _ in range(6):
            box = next((p for n, p in self.game.refresh()["controls"].items() if n.startswith("flybox")), None)
            if box is None or not self.tap(box, settle=0.5):
                return
            self.close_popups()

    # -- kiosks -----------------------------------------------------------------------------------
    def open_next_kiosk(self):
        nxt = self.next_closed()
        if nxt is None or self.gold() < int(nxt["openCost"]):
            return False
        if not self.goto(self.open_count() + 1):
            return False
        path = self.kiosk(nxt["id"])["controls"].get("open")
        if path and self.tap(path, settle=0.6):
            self.close_popups()
            if self.kiosk(nxt["id"])["open"]:
                self.marks.setdefault(f"land {self.s['land']} kiosk {nxt['id']}", self.now())
                return True
        self.note(f"kiosk {nxt['id']} did not open with {self.s['gold']} gold for {nxt['openCost']}")
        return False

    def show_tab(self, kid, tab):
        k = self.kiosk(kid)
        if k["menuPage"] != tab:
            path = k["controls"].get("tabs", {}).get(tab)
            if path is None or not self.tap(path, settle=0.2):
                return False
            self.game.refresh()
        return self.kiosk(kid)["menuPage"] == tab

    def unwrap(self, kid):
        """Lets the wrapped gifts open by themselves.

        A shown shelf opens its gifts after 5 s. Merging or trashing a gift before that timer has run
        crashes the game (the timer keeps the removed product), so the player waits instead of tapping.
        """
        if any(p and not p["open"] for p in map(product, self.kiosk(kid)["inven"])):
            self.game.do(f"wait {GIFT_OPEN_WAIT}")
            self.close_popups()

    def take_free(self, kid):
        for _ in range(self.kiosk(kid)["freeProducts"]):
            k = self.kiosk(kid)
            if k["freeProducts"] <= 0 or all(product(s) for s in k["inven"]) or "free" not in k["controls"]:
                break
            self.tap(k["controls"]["free"], settle=0.2)
            self.close_popups()

    def merge_pair(self, kid):
        """Merges one pair of equal products, taking one off the counter if need be. False when none is left."""
        groups = {}
        for slot in self.kiosk(kid)["inven"]:
            p = product(slot)
            if p and p["open"] and self.row_lv[p["productId"]] < self.max_lv[kid]:
                groups.setdefault(p["productId"], []).append(slot)
        for pid, slots in groups.items():
            if len(slots) < 2:
                continue
            spare = [s for s in slots if not s["product"]["onSale"]]
            if len(spare) < 2:
                self.take_off_sale(kid, pid)
                spare = [s for s in self.slots_of(kid, pid) if not s["product"]["onSale"]]
            if len(spare) >= 2 and self.drag(spare[0]["product"]["path"], spare[1]["path"], settle=0.6):
                self.close_popups()
                return True
        return False

    def take_off_sale(self, kid, pid):
        sale = next((s for s in self.kiosk(kid)["sale"] if product(s) and s["product"]["productId"] == pid), None)
        if sale:
            self.tap(sale["product"]["path"], settle=0.5)
        self.game.refresh()

    def slots_of(self, kid, pid):
        return [s for s in self.kiosk(kid)["inven"] if product(s) and s["product"]["productId"] == pid]

    def merge_all(self, kid):
        for _ in range(20):
            if not self.merge_pair(kid):
                return

    def fill_counter(self, kid):
        """Keeps the sale slots holding the best goods in the inventory."""
        for _ in range(8):
            k = self.game.refresh()["kiosks"][kid - 1]
            spare = sorted((p for p in map(product, k["inven"]) if p and p["open"] and not p["onSale"]),
                           key=lambda p: -p["lv"])
            if not spare:
                return
            empty = [s for s in k["sale"] if not product(s)]
            worst = min((s for s in k["sale"] if product(s)), key=lambda s: s["product"]["lv"], default=None)
            if empty:
                target = empty[0]
            elif worst and worst["product"]["lv"] < spare[0]["lv"]:
                target = worst
            else:
                return
            if not self.drag(spare[0]["path"], target["path"], settle=0.2):
                return

    def goods(self, kid):
        return sum(1 for slot in self.kiosk(kid)["inven"] if product(slot))

    def budget(self, price, kid):
        """Gold free for a recipe: the kiosk reserve holds, except for pocket money to fill an empty counter."""
        counter_gap = any(not product(s) for s in self.kiosk(kid)["sale"])
        if counter_gap and price <= self.args.cheap_minutes * self.income:
            return self.gold()
        return self.gold() - self.reserve()

    def scroll_to(self, kid, index, rows_key="recipes"):
        """Drags the list until row `index` has its buy button in view.

        A finger comes to rest before it lifts, so the list stops where it is left (the script's
        `drag` lifts while moving and flings the list on, past the rows between: a 7-row upgrade list
        showing three jumps from one end to the other). It takes the row at the edge of the shown ones
        and carries it as many rows as are still to come in, at most a window's worth a drag; it gives
        up only when a drag no longer moves the list."""
        for _ in range(len(self.kiosk(kid)[rows_key])):
            rows = self.kiosk(kid)[rows_key]
            if rows[index]["buyPath"]:
                return True
            shown = [i for i, r in enumerate(rows) if r["buyPath"]]
            placed = [r["y"] for r in rows if "y" in r]
            if not shown or len(placed) < 2:
                return False
            # the rows' centres in sight are a row apart, less where the window cuts one
            pitch = max(abs(a - b) for a, b in zip(placed, placed[1:]))
            window = max(1, len(shown) - 1)
            if index > shown[-1]:       # later rows come in from below: the finger moves up
                start, rise = rows[shown[-1]], min(index - shown[-1], window) * pitch
            else:
                start, rise = rows[shown[0]], -min(shown[0] - index, window) * pitch
            if not self.finger_drag(start["x"], start["y"], rise):
                return False
            self.game.refresh()
            if [i for i, r in enumerate(self.kiosk(kid)[rows_key]) if r["buyPath"]] == shown:
                break
        return bool(self.kiosk(kid)[rows_key][index]["buyPath"])

    def finger_drag(self, x, y, rise, steps=4):
        """Presses at a layout point, moves `rise` units up (down when negative) a step a frame, rests
        a moment (a list then forgets the speed it was carried at) and lifts."""
        end = y + rise
        commands = [f"press {x:.1f} {y:.1f}"]
        commands += [f"move {x:.1f} {y + rise * k / steps:.1f}" for k in range(1, steps + 1)]
        commands += ["wait 0.5", f"release {x:.1f} {end:.1f}", "wait 0.5"]
        for command in commands:
            answer = self.game.send(command)
            if answer != "ok":
                self.note(answer)
                return False
        return True

    def buy_recipes(self, kid):
        """Buys the recipes that are the cheapest way up the ladder into the free slots."""
        for _ in range(6):
            k = self.kiosk(kid)
            if all(product(s) for s in k["inven"]) or not self.show_tab(kid, "purchase"):
                return
            rows = [(int(r["price"]) / 2.0 ** i, i) for i, r in enumerate(self.kiosk(kid)["recipes"])
                    if r["state"] == "open" and int(r["price"]) <= self.budget(int(r["price"]), kid)]
            if not rows:
                return
            _, index = min(rows)
            if not self.scroll_to(kid, index):
                self.note(f"kiosk {kid}: recipe row {index} could not be scrolled into view")
                return
            before = self.goods(kid)
            self.tap(self.kiosk(kid)["recipes"][index]["buyPath"], settle=0.2)
            self.close_popups()
            if self.goods(kid) <= before:      # refused (the gold counter alone can't tell: sales go on)
                return

    def upgrade_wanted(self, k, u):
        """More slots only once the ones there are in use."""
        if u["index"] == 0:
            return sum(1 for s in k["inven"] if not product(s)) <= 1
        if u["index"] == 1:
            return all(product(s) for s in k["sale"])
        return True

    def buy_upgrades(self, kid):
        """Buys the best-valued kiosk upgrade costing no more than a few minutes of income."""
        for _ in range(3):
            if not self.show_tab(kid, "upgrade"):
                return
            k = self.kiosk(kid)
            cap = self.args.upgrade_minutes * max(self.income, 1.0)
            rows = [(int(u["price"]) / UPGRADE_WEIGHT[u["index"]], u["index"]) for u in k["upgrades"]
                    if not u["max"] and self.upgrade_wanted(k, u)
                    and int(u["price"]) <= min(cap, self.gold() - self.reserve())]
            if not rows:
                return
            index = min(rows)[1]
            if not self.scroll_to(kid, index, "upgrades"):
                self.note(f"kiosk {kid}: upgrade row {index} could not be scrolled into view")
                return
            self.tap(self.kiosk(kid)["upgrades"][index]["buyPath"], settle=0.2)
            self.close_popups()

    def needs_visit(self, kid):
        """Whether the dump shows anything to do at this kiosk (a walk there costs time)."""
        k = self.kiosk(kid)
        goods = [p for p in map(product, k["inven"]) if p]
        spare = [p for p in goods if p["open"] and not p["onSale"]]
        counter = [s["product"]["lv"] for s in k["sale"] if product(s)]
        ids = [p["productId"] for p in goods if p["open"] and self.row_lv[p["productId"]] < self.max_lv[kid]]
        free_slot = len(goods) < len(k["inven"])
        if any(not p["open"] for p in goods) or len(ids) > len(set(ids)):
            return True
        if spare and (len(counter) < len(k["sale"]) or min(counter) < max(p["lv"] for p in spare)):
            return True
        if free_slot and (k["freeProducts"] > 0 or any(
                r["state"] == "open" and int(r["price"]) <= self.budget(int(r["price"]), kid) for r in k["recipes"])):
            return True
        cap = min(self.args.upgrade_minutes * max(self.income, 1.0), self.gold() - self.reserve())
        return any(not u["max"] and self.upgrade_wanted(k, u) and int(u["price"]) <= cap for u in k["upgrades"])

    def tend(self, kid):
        """One visit to a kiosk: gifts, free goods, merges, purchases, the counter, upgrades."""
        if not self.goto(kid) or not self.show_tab(kid, "product"):
            return
        self.unwrap(kid)
        self.take_free(kid)
        self.unwrap(kid)
        self.merge_all(kid)
        self.buy_recipes(kid)
        if self.show_tab(kid, "product"):
            self.unwrap(kid)
            self.merge_all(kid)
            self.trash_if_stuck(kid)
            self.fill_counter(kid)
        self.buy_upgrades(kid)
        self.show_tab(kid, "product")

    def trash_if_stuck(self, kid):
        """A full inventory of unequal goods takes nothing new: the weakest spare piece goes."""
        k = self.game.refresh()["kiosks"][kid - 1]
        goods = [p for p in map(product, k["inven"]) if p]
        spare = [p for p in goods if p["open"] and not p["onSale"]]
        if len(goods) < len(k["inven"]) or len(spare) < 2 or "trash" not in k["controls"]:
            return
        if len({p["productId"] for p in spare}) < len(spare):
            return
        weakest = min(spare, key=lambda p: p["lv"])
        self.drag(weakest["path"], k["controls"]["trash"], settle=0.3)

    # -- the rest of the market -------------------------------------------------------------------
    def yard_cost(self, level):
        row = self.yard_row
        return int(row["BUY_PRICE"]) * self.price_rate() * int(row["INFLATION"] ** (level - 1))

    def upgrade_yard(self):
        yard = self.s.get("storage", {})
        level = yard.get("level", 8)
        cost = self.yard_cost(level)
        if level >= 8 or cost > self.args.yard_minutes * max(self.income, 1.0) \
                or self.gold() - cost < self.reserve():
            return
        if self.goto(self.s["pages"] - 2):
            path = self.s["controls"].get("yardUpgrade")
            if path is None and "yardTab" in self.s["controls"]:
                self.tap(self.s["controls"]["yardTab"], settle=0.2)
                path = self.game.refresh()["controls"].get("yardUpgrade")
            if path:
                self.tap(path, settle=0.3)
                self.close_popups()

    def spend_gems(self):
        """Buys the info center's level upgrades in view while gems last."""
        if self.now() < self.next_gem_check or self.s["gems"] < 10:
            return
        self.next_gem_check = self.now() + self.args.gem_check * 60
        if not self.goto(0):
            return
        tab = self.s["controls"].get("storageInfoTab")
        if tab is None or not self.tap(tab, settle=0.3):
            return
        for _ in range(6):
            buttons = sorted(v for n, v in self.game.refresh()["controls"].items() if n.startswith("lvUpgrade"))
            gems = self.s["gems"]
            for path in buttons:
                self.tap(path, settle=0.2)
                self.close_popups()
            if self.s["gems"] >= gems:
                break
        entrance = self.s["controls"].get("entranceTab")
        if entrance:
            self.tap(entrance, settle=0.2)

    def try_move_land(self):
        """Opens the lands popup now and then and moves on as soon as it offers `Move`."""
        if self.now() < self.next_land_check:
            return False
        self.next_land_check = self.now() + self.args.land_check * 60
        if not self.goto(0):
            return False
        lands = self.s["controls"].get("lands")
        if lands is None:
            entrance = self.s["controls"].get("entranceTab")
            if entrance:
                self.tap(entrance, settle=0.2)
            lands = self.game.refresh()["controls"].get("lands")
        if lands is None or not self.tap(lands, settle=0.6):
            return False
        popup = next((p for p in self.game.refresh()["popups"] if p["name"] == "PopupLands"), None)
        if popup is None:
            self.note("the lands button opened no lands popup")
            return False
        move = popup["buttons"].get("Move")
        if move is None:
            self.close_popups()
            return False
        land = self.s["land"]
        self.tap(move, settle=0.6)
        box = self.game.refresh()["popups"][-1]
        if "Yes" not in box["buttons"]:
            self.note("the move asked no question: " + box["name"])
            self.close_popups()
            return False
        self.tap(box["buttons"]["Yes"], settle=6.0)     # the restart through the title
        for _ in range(10):
            if self.game.refresh().get("scene") == "MainScene" and "title" not in self.s:
                break
            self.game.do("wait 1")
        self.close_popups()
        if self.s["land"] == land + 1:
            self.marks.setdefault(f"land move {land + 1}", self.now())
            return True
        self.note(f"the move from land {land} did not land in {land + 1} (land {self.s['land']})")
        return False

    # -- promotions and feeding (with --promote and --feed) ------------------------------------------
    def promote(self):
        """Starts every promotion that is not running, on the info center's promotion page."""
        running = {p["type"] for p in self.s.get("promotions", {}).get("running", [])}
        idle = [t for t in PROMOTIONS if t not in running]
        if not self.args.promote or not idle or not self.goto(0):
            return
        tab = self.s["controls"].get("promotionTab")
        if tab is None or not self.tap(tab, settle=0.3):
            return
        for kind in idle:
            path = self.game.refresh()["controls"].get(kind)
            if path and self.tap(path, settle=0.3):
                self.close_popups()
                if kind in {p["type"] for p in self.s.get("promotions", {}).get("running", [])}:
                    self.promoted[kind] += 1
        entrance = self.game.refresh()["controls"].get("entranceTab")
        if entrance:
            self.tap(entrance, settle=0.2)

    def feed_while_waiting(self, seconds):
        """Spends a wait on the dungeon page while there is feed: every card in sight that asks for a feed
        (during the 3 s of a walk) gets it dragged from its button. False when it did not wait there."""
        if not self.args.feed or self.now() < self.next_feed_check:
            return False
        if not self.goto(self.s["pages"] - 1):
            return False
        self.feeds_seen = sum(f["count"] for f in self.s.get("feeds", []))
        if self.feeds_seen == 0:
            self.next_feed_check = self.now() + self.args.feed_check * 60
            return False
        end = self.now() + seconds
        while self.now() < end:
            d = self.game.refresh()
            if d["popups"]:
                self.close_popups()
                d = self.s
            if d["page"] != d["pages"] - 1 or not d.get("feeds"):
                break
            stock = {f["type"]: f for f in d["feeds"] if f["count"] > 0 and f["path"]}
            # a card asks while it walks; once dropped on, it sits down to eat (state Feed) and is fed
            asking = [c for c in d.get("cards", []) if c.get("feed") in stock and c.get("visible")
                      and c.get("state") == "Walk" and not c.get("fed")]
            if asking and self.drag(stock[asking[0]["feed"]]["path"], asking[0]["path"], settle=0.25):
                self.fed += 1
                continue
            if not stock:
                self.next_feed_check = self.now() + self.args.feed_check * 60
                break
            self.game.do(f"wait {min(FEED_LOOK, max(0.25, end - self.now())):.2f}")
        return True

    # -- the loop ---------------------------------------------------------------------------------
    def decide(self):
        self.close_popups()
        self.catch_boxes()
        self.open_next_kiosk()
        for k in list(self.s["kiosks"]):
            if k["open"] and self.needs_visit(k["id"]):
                self.tend(k["id"])
        if self.open_next_kiosk():
            self.tend(self.open_count())
        self.upgrade_yard()
        self.spend_gems()
        self.promote()
        self.try_move_land()
        self.close_popups()

    def wait(self, seconds):
        """Lets the market run and learns the income from the gold it made meanwhile (a feeding player
        spends the time at the dungeon while it has feed)."""
        before = self.gold()
        start = self.now()
        if not self.feed_while_waiting(seconds):
            self.game.do(f"wait {seconds:.1f}")
        self.game.refresh()
        seconds = max(0.25, self.now() - start)
        gained = max(0, self.gold() - before)
        self.earned += gained
        self.sample()
        rate = gained * 60.0 / seconds
        self.income = rate if self.income == 0 else 0.7 * self.income + 0.3 * rate

    def interval(self):
        """A decision every few seconds early on, every minute later."""
        a = self.args
        return min(a.max_interval, max(a.min_interval, self.now() / 30.0))

    def step_away(self, log):
        """An hour away: the game goes to the background, the clock moves on, and it comes back.

        What the hour paid (the offline earnings with the popup's bonus, which the player takes) is set
        against the gold the last hour of play earned, both in the same land (a new land starts afresh,
        its yard at level 1: an hour away just after a move would be set against the old land's hour)."""
        if not self.away_left or self.now() < self.away_left[0]:
            return
        moves = [t for k, t in self.marks.items() if k.startswith("land move")]
        if moves and self.now() - max(moves) < 3600:
            return      # postponed to an hour into the new land: its yard and its hour of play are measured
        self.away_left.pop(0)
        if not self.samples:
            return
        self.close_popups()
        before = self.earned_by_source()
        hour_ago = min(self.samples, key=lambda smp: abs(smp[0] - (self.now() - 3600)))
        played = sum(before.values()) - sum(hour_ago[1].values())
        span = max(1.0, self.now() - hour_ago[0])
        self.game.do("focus lost")
        self.game.do("clock +1h")
        self.game.do("focus gained")
        self.game.do("wait 1")
        shown = None
        popup = next((p for p in self.game.refresh()["popups"] if p["name"] == "PopupOfflineEarn"), None)
        if popup:
            shown = popup.get("payment")
        self.close_popups()
        after = self.earned_by_source()
        paid = after["offline"] - before["offline"]
        entry = {"at": round(self.now()), "paid": paid, "shown": shown, "played_per_hour": played * 3600.0 / span,
                 "yard": self.s.get("storage", {}).get("level")}
        self.away.append(entry)
        log(f"{hms(self.now())} an hour away paid {fmt(paid)} (yard {entry['yard']}); "
            f"an hour of play {fmt(entry['played_per_hour'])}")

    def play(self, limit, log, checkpoint=lambda: None):
        next_log = 0.0
        while self.now() < limit:
            try:
                self.decide()
                self.wait(self.interval())
                self.step_away(log)
            except ScriptError as e:
                log(f"{hms(self.now())} restart: {e}")
                self.restart(str(e))
                continue
            if self.now() >= next_log:
                next_log = self.now() + self.args.log_minutes * 60
                log(self.progress())
                checkpoint()

    def progress(self):
        s = self.s
        tops = " ".join(str(max((p["lv"] for p in map(product, k["inven"]) if p), default=0)) if k["open"] else "-"
                        for k in s["kiosks"])
        earned = self.earned_by_source()
        total = max(1, sum(earned.values()))
        shares = " ".join(f"{k} {100.0 * earned[k] / total:.0f}%" for k in SOURCES if earned[k])
        extra = ""
        if self.args.feed:
            extra += f" fed {self.fed} (feed {self.feeds_seen})"
        if self.args.promote:
            extra += " promotions " + "/".join(str(self.promoted[k]) for k in PROMOTIONS)
        return (f"{hms(self.now())} land {s['land']} gold {s['goldLabel']} income/min {fmt(self.income)} "
                f"gems {s['gems']} top lv [{tops}] yard {s.get('storage', {}).get('level')}{extra} "
                f"earned {fmt(total)}: {shares}")


def fmt(n):
    n = float(n)
    units = ["", "K", "M", "G", "T", "P", "E"]
    k = 0
    while abs(n) >= 1000 and k < len(units) - 1:
        n /= 1000.0
        k += 1
    return ("%.3g" % n) + units[k]


def hms(sec):
    sec = int(sec)
    return "%dh%02dm%02ds" % (sec // 3600, sec % 3600 // 60, sec % 60)


def summary(player, limit):
    marks = player.marks
    land0 = {k: marks.get(f"land 0 kiosk {k}") for k in range(1, 7)}
    return {
        "simulated_seconds": player.now(),
        "planned_seconds": limit,
        "kiosks_land0": land0,
        "first_land_move": marks.get("land move 1"),
        "marks": marks,
        "earned": player.earned,
        "gold": player.s.get("gold"),
        "land": player.s.get("land"),
        "gems": player.s.get("gems"),
        "honor": player.s.get("honor"),
        "faults": player.faults,
        "restarts": player.restarts,
        "refused": player.refused,
        "income": player.samples,
        "away": player.away,
        "strategy": {"feed": player.args.feed, "promote": player.args.promote},
        "fed": player.fed,
        "promoted": player.promoted,
    }


def write_summary(path, result):
    """The measured times as JSON (also written along the way, so a stopped long run keeps its figures)."""
    if path:
        with open(path, "w", encoding="utf-8") as f:
            json.dump(result, f, indent=2)


def markdown(result, args):
    def at(t):
        return "not within the run" if t is None else hms(t)
    k = {int(i): t for i, t in result["kiosks_land0"].items()}    # JSON gives the ids back as text
    lines = [
        f"Measured with `tools/balance/player.py` (seed {args.seed}, {result['simulated_seconds'] / 3600:.1f} h "
        f"of game time, a decision every {args.min_interval:g}–{args.max_interval:g} s):",
        "",
        "| milestone | measured in the game |",
        "|---|---|",
    ]
    lines += [f"| kiosk {i} | {at(k[i])} |" for i in range(1, 7)]
    lines += [
        f"| first land move | {at(result['first_land_move'])} |",
        f"| second land move | {at(result['marks'].get('land move 2'))} |",
        "",
        f"At the end: land {result['land']}, gold {fmt(result['gold'] or 0)}, {result['gems']} gems, "
        f"{result['honor']} honor; gold earned while waiting {fmt(result['earned'])}.",
    ]
    return "\n".join(lines)


def write_doc(path, text):
    """Replaces the measured block of the balance page (between its markers)."""
    with open(path, encoding="utf-8") as f:
        doc = f.read()
    begin, end = MARKERS
    if begin not in doc or end not in doc:
        raise SystemExit(f"{path}: no '{begin}' … '{end}' block to fill")
    head, rest = doc.split(begin, 1)
    tail = rest.split(end, 1)[1]
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + begin + "\n" + text + "\n" + end + tail)


def parse(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary", help="the game binary (build/quorvandell)")
    ap.add_argument("--hours", type=float, default=48.0, help="game time to play")
    ap.add_argument("--minutes", type=float, help="game time in minutes instead (a smoke run)")
    ap.add_argument("--min-interval", type=float, default=3.0, help="game seconds between early decisions")
    ap.add_argument("--max-interval", type=float, default=60.0, help="game seconds between late decisions")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--step", type=float, default=0.25,
                    help="seconds of game time per frame, 1/60 to 0.25: the rules hold at any of them, a coarse step plays faster")
    ap.add_argument("--save-minutes", type=float, default=30.0,
                    help="save for the next kiosk once it costs less than this many minutes of income")
    ap.add_argument("--cheap-minutes", type=float, default=1.0,
                    help="recipes under this many minutes of income may fill an empty counter from the kiosk reserve")
    ap.add_argument("--upgrade-minutes", type=float, default=3.0)
    ap.add_argument("--yard-minutes", type=float, default=5.0)
    ap.add_argument("--land-check", type=float, default=10.0, help="minutes between looks at the lands popup")
    ap.add_argument("--gem-check", type=float, default=5.0, help="minutes between visits to the gem upgrades")
    ap.add_argument("--log-minutes", type=float, default=30.0, help="minutes between progress lines")
    ap.add_argument("--feed", action="store_true",
                    help="feed expeditions: wait at the dungeon while there is feed, dragging the feed each card asks for onto it")
    ap.add_argument("--feed-check", type=float, default=10.0, help="minutes between looks at an empty feed stock")
    ap.add_argument("--promote", action="store_true",
                    help="start every promotion (leaflets, guild invitation, bargain sale) whenever it is not running")
    ap.add_argument("--no-away", dest="away", action="store_false",
                    help="never step away (by default the player is away for an hour after 1, 3, 10 and 24 h of play)")
    ap.add_argument("--max-restarts", type=int, default=20,
                    help="how often the game may be restarted after a refused command or a crash")
    ap.add_argument("--windowed", action="store_true",
                    help="play in a real window (needs a display, e.g. under xvfb-run) in real time instead of headless")
    ap.add_argument("--window", help="the window's (or headless screen's) size in pixels, WxH")
    ap.add_argument("--data-dir", help="save folder (default: a fresh temporary one)")
    ap.add_argument("--resources", help="the game's resource folder (default: the game's own; tables are read from its Data)")
    ap.add_argument("--trace", help="write every command sent to the game here (a replayable script)")
    ap.add_argument("--summary", help="write the measured times as JSON here")
    ap.add_argument("--doc", help="fill the measured block of this balance page")
    a = ap.parse_args(argv)
    if a.min_interval <= 0 or a.max_interval < a.min_interval:
        ap.error("intervals must be positive and --max-interval at least --min-interval")
    if not os.access(a.binary, os.X_OK):
        ap.error(f"{a.binary}: not an executable game binary")
    return a


def run(args, data_dir):
    limit = args.minutes * 60 if args.minutes is not None else args.hours * 3600
    trace = open(args.trace, "w", encoding="utf-8") if args.trace else None
    player = Player(args, data_dir, trace)
    error = None
    try:
        player.play(limit, lambda line: print(line, file=sys.stderr, flush=True),
                    lambda: write_summary(args.summary, summary(player, limit)))
    except ScriptError as e:
        error = str(e)
    finally:
        player.game.close()
    result = summary(player, limit)
    result["error"] = error
    return result


def main(argv=None):
    args = parse(sys.argv[1:] if argv is None else argv)
    if args.data_dir:
        os.makedirs(args.data_dir, exist_ok=True)
        result = run(args, args.data_dir)
    else:
        with tempfile.TemporaryDirectory() as data_dir:
            result = run(args, data_dir)
    text = markdown(result, args)
    print(text)
    if result["faults"]:
        print("\nrefused by the game:\n" + "\n".join("- " + f for f in result["faults"]))
    write_summary(args.summary, result)
    if args.doc and result["error"] is None:
        write_doc(args.doc, text)
    if result["error"]:
        print("stopped: " + result["error"], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
