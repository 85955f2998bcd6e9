#!/usr/bin/env python3
"""Spreadsheet-style pacing model of the market: a sensible player simulated second by second on the shipped tables."""
import argparse
import collections
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "Data"))

HERO_INTERVAL = (3.5 + 5.0) / 2      # mean seconds between arrivals, before upgrade 12
TICKET_BASE = 500
VAT_BASE = 20
STAMINA = 40
DUNGEON_DELAY = 80.0                 # seconds from entering the dungeon to paying the exit fee
FREE_PRODUCT_EVERY = 180.0
GIFT_CYCLE = 360.0                   # a gold box and a group of normal boxes alternate every 180 s
SALE_INIT, INVEN_INIT, FREE_INIT = 2, 4, 2
SALE_MAX, INVEN_MAX = 6, 15


def load(name):
    with open(os.path.join(DATA, name + ".json"), encoding="utf-8") as f:
        return json.load(f)["TABLE"]


class Tables:
    def __init__(self):
        self.lands = load("lands")
        self.products = load("product")
        self.upgrades = load("upgrade")
        self.trophies = load("trophy")
        self.daily = load("daily_reward")
        self.by_kiosk = collections.defaultdict(list)
        for r in self.products:
            self.by_kiosk[r["KIOSK_ID"]].append(r)


def expected_dungeon():
    """Mean stamina-weighted gold per level of the card, and mean treasure gold, of one expedition.

    Walk rolls: 70 % fight (gold = stamina lost), 15 % chest (gold = 2 x stamina lost), 15 % trap
    (no gold); one rest below 20 stamina is rolled 20 % of the time and gives back 2 x its length.
    Evaluated by a small deterministic expectation over the mean event length of 7.5."""
    gold_per_stamina = 0.70 * 1 + 0.15 * 2 + 0.15 * 0
    rest_bonus = 0.20 * 2 * 7.5
    stamina = STAMINA + rest_bonus
    events = stamina / 7.5
    return stamina * gold_per_stamina, events


GOLD_PER_LEVEL, EVENTS_PER_CARD = expected_dungeon()


class Kiosk:
    def __init__(self, t, kid):
        self.kid = kid
        self.rows = t.by_kiosk[kid]
        self.maxlv = self.rows[-1]["LV"]
        self.upg = t.upgrades
        self.open = False
        self.reset()
        self.open_lv = 1

    def reset(self):
        self.inv = []                 # product levels in inventory slots (those on sale included)
        self.upg_lv = [0] * 7
        self.upg_val = [0] * 7
        self.mult = [1.0] * (len(self.rows) - 2)
        self.base = 1
        self.tier = 0
        self.free_cnt = 0

    # slot counts and upgrade effects
    def inv_slots(self):
        return min(INVEN_MAX, INVEN_INIT + self.upg_val[0])

    def sale_slots(self):
        return min(SALE_MAX, SALE_INIT + self.upg_val[1])

    def cut(self):
        return self.upg_val[3] + {2: 10, 3: 25}.get(self.tier, 0)

    def set_base(self, lv):
        if lv > self.base:
            self.base = lv
        # tiers come at base levels 5, 10 and 15
        self.tier = max(self.tier, min(3, self.base // 5))

    def gold_rows(self):
        b = max(5, self.base)
        return [k for k in range(len(self.mult)) if k < b - 4]

    def recipe_price(self, k, price_rate, bargain=False):
        p = int(self.rows[k]["BUY_PRICE"]) * price_rate
        s = int(self.mult[k] * 1000)
        p = p * s // 1000
        p -= p * self.upg_val[2] // 100
        if bargain:
            p //= 2
        return p

    def upgrade_price(self, i, gold_rate, price_rate):
        row = self.upg[i]
        lv = self.upg_lv[i]
        m = 1 if lv == 0 else int(row["INFLATION"] ** lv)
        return row["BUY_PRICE"] * price_rate * int(self.rows[0]["SELL_PRICE"]) * gold_rate * m

    def upgrade_done(self, i):
        return self.upg_val[i] >= self.upg[i]["MAX_VALUE"]

    def merge_all(self):
        """Merges equal products up the ladder; returns (merges, highest new level)."""
        merges = 0
        top = 0
        c = collections.Counter(self.inv)
        changed = True
        while changed:
            changed = False
            for lv in sorted(c):
                if lv < self.maxlv and c[lv] >= 2:
                    c[lv] -= 2
                    c[lv + 1] += 1
                    merges += 1
                    top = max(top, lv + 1)
                    changed = True
                    break
        self.inv = sorted(c.elements(), reverse=True)
        return merges, top

    def on_sale(self):
        return sorted(self.inv, reverse=True)[: self.sale_slots()]

    def sales(self, heroes_per_min, gold_rate):
        """Fluid sale model: every hero buys the dearest ready product once.

        Returns (gold per minute, levels per hero)."""
        left = heroes_per_min
        gold = 0.0
        levels = 0.0
        rise = self.upg_val[4]
        bonus = self.upg_val[5]
        for lv in self.on_sale():
            row = self.rows[lv - 1]
            c = row["COOL"] - row["COOL"] * self.cut() // 100
            cap = 60.0 / max(c, 0.5)
            n = min(left, cap)
            left -= n
            price = int(row["SELL_PRICE"]) * gold_rate
            price += price * rise // 100
            gold += n * price
            levels += n * (lv + bonus)
            if left <= 0:
                break
        return gold, levels / heroes_per_min

    def offline_per_min(self, gold_rate):
        rise = self.upg_val[4]
        total = 0
        for lv in self.on_sale():
            price = int(self.rows[lv - 1]["SELL_PRICE"]) * gold_rate
            price += price * rise // 100
            total += price // 10
        return total


class Player:
    """The state of one player and the choices of a sensible one."""

    def __init__(self, t, args):
        self.t = t
        self.args = args
        self.land = 0
        self.gold = 10000
        self.gems = 0
        self.honor = 0
        self.fame = 0
        self.gross = 0
        self.info = {u: 0 for u in range(8, 14)}
        self.kiosks = [Kiosk(t, k) for k in range(1, 7)]
        self.feed = 0
        self.yard_lv = 1
        self.time = 0.0
        self.trophy_val = [0] * 14
        self.trophy_step = [0] * 14
        self.action_credit = 0.0
        self.free_timer = 0.0
        self.gift_timer = 0.0
        self.dungeon_queue = collections.deque()
        self.income_log = collections.deque()
        self.income_per_min = 0.0
        self.events = []
        self.spent = collections.Counter()
        self.earned = collections.Counter()

    # land and upgrade helpers
    def gold_rate(self):
        return self.t.lands[self.land]["GOLD_RATE"]

    def price_rate(self):
        return self.t.lands[self.land]["PRICE_RATE"]

    def effect(self, u):
        return self.t.upgrades[u]["VALUE_FOR_GRADE"] * self.info[u]

    def fame_bonus(self, v):
        return v * self.fame * 5 // 10000

    def leaflets(self):
        # the player restarts the leaflet promotion (half the arrival interval) now and then
        return (self.time % 1200.0) < self.args.promo_uptime * 1200.0

    def bargain(self):
        return (self.time % 3600.0) < self.args.promo_uptime * 3600.0

    def heroes_per_min(self):
        interval = HERO_INTERVAL * (1 - self.effect(12) / 100.0)
        if self.leaflets():
            interval /= 2.0
        return 60.0 / interval + self.args.passes_per_min

    def open_count(self):
        return sum(1 for k in self.kiosks if k.open)

    def open_cost(self, k):
        if k.kid == 1:
            return 5000
        return int(k.rows[0]["BUY_PRICE"]) * self.price_rate()

    def earn(self, amount, kind):
        amount = int(amount)
        self.gold += amount
        self.gross += amount
        self.trophy_val[9] += amount
        self.earned[kind] += amount
        self.income_log.append((self.time, amount))

    def spend(self, amount, kind):
        self.gold -= amount
        self.spent[kind] += amount

    def log(self, what):
        self.events.append((self.time, what))

    # one second of play
    def step(self, dt):
        a = self.args
        self.time += dt
        gr = self.gold_rate()
        h = self.heroes_per_min()
        per_sec = h / 60.0
        # tickets
        ticket = TICKET_BASE * gr
        ticket += ticket * self.effect(8) // 100
        self.earn((ticket + self.fame_bonus(ticket)) * per_sec * dt, "tickets")
        # kiosk sales and the levels heroes carry into the dungeon
        lvl = 1 + self.effect(10)
        for k in self.kiosks:
            if not k.open:
                continue
            g, levels = k.sales(h, gr)
            self.earn((g + self.fame_bonus(int(g))) / 60.0 * dt, "sales")
            lvl += levels
            self.trophy_val[[4, 6, 5, 7, 3, 4][k.kid - 1]] += levels * per_sec * dt
        self.trophy_val[0] += per_sec * dt
        n = self.open_count()
        # dungeon: fed cards pay double; the exit fee is the VAT on each hero's carried gold
        fed = 0.0
        if self.feed > 0:
            fed = a.feed_share
        cards = per_sec * dt / 4.0
        self.feed -= fed * cards
        card_gold = GOLD_PER_LEVEL * 4 * lvl * (1 + fed) * (4 ** n) * gr
        card_gold += self.fame_bonus(int(card_gold))
        vat = VAT_BASE + self.effect(9)
        exit_fee = cards * 4 * card_gold * vat / 100.0
        treasure = cards * EVENTS_PER_CARD * 0.15 * 7.5 * 2 * 4 * lvl * gr
        self.dungeon_queue.append((self.time + DUNGEON_DELAY, exit_fee + treasure))
        while self.dungeon_queue and self.dungeon_queue[0][0] <= self.time:
            self.earn(self.dungeon_queue.popleft()[1], "dungeon")
        self.trophy_val[10] += cards * EVENTS_PER_CARD * 0.85
        honor = max(0.0, (int(lvl) // 10 - 1) / 2.0) if int(lvl) // 10 >= 2 else 0.0
        self.honor += honor * per_sec * dt * (self.land + 1)
        self.trophy_val[11] += dt
        self.last_level = lvl
        # free products and gift boxes
        self.free_timer += dt
        if self.free_timer >= FREE_PRODUCT_EVERY:
            self.free_timer -= FREE_PRODUCT_EVERY
            for k in self.kiosks:
                if k.open:
                    k.free_cnt = min(k.free_cnt + 1, FREE_INIT + k.upg_val[6])
        self.gift_timer += dt
        if self.gift_timer >= GIFT_CYCLE:
            self.gift_timer -= GIFT_CYCLE
            self.gems += 3 * a.gift_share
            self.feed += (8 + 3) * a.gift_share
        # income per minute over the last minute, for the player's sense of "cheap"
        while self.income_log and self.income_log[0][0] < self.time - 60:
            self.income_log.popleft()
        self.income_per_min = sum(v for _, v in self.income_log)
        self.trophy_gems()
        self.act(dt)

    def trophy_gems(self):
        for i, row in enumerate(self.t.trophies):
            while self.trophy_step[i] < 5:
                goal = row["GOAL_%d" % (self.trophy_step[i] + 1)]
                if i == 11:
                    goal *= 3600
                if self.trophy_val[i] < goal:
                    break
                self.gems += self.trophy_step[i] + 2
                self.trophy_step[i] += 1

    def unlock(self, k, lv):
        while k.open_lv < lv:
            k.open_lv += 1
            row = k.rows[k.open_lv - 1]
            self.gold += 2 * row["OPEN_REWARD_GOLD"]
            self.gems += 2 * row["OPEN_REWARD_GEM"]
            self.earned["unlock rewards"] += 2 * row["OPEN_REWARD_GOLD"]

    def after_gain(self, k, lv):
        k.set_base(lv)
        merges, top = k.merge_all()
        self.trophy_val[13] += merges
        new_top = max(lv, top)
        if new_top > k.base:
            k.set_base(new_top)
        self.unlock(k, k.base)

    def act(self, dt):
        a = self.args
        self.action_credit += dt / a.seconds_per_action
        inc = max(self.income_per_min, 1.0)
        # free products need no gold: take them whenever there is room
        for k in self.kiosks:
            while k.open and k.free_cnt > 0 and len(k.inv) < k.inv_slots():
                k.free_cnt -= 1
                k.inv.append(k.rows[max(0, k.base - 8)]["LV"])
                self.after_gain(k, k.inv[-1])
        while self.action_credit >= 1.0:
            self.action_credit -= 1.0
            if not self.one_action(inc):
                self.action_credit = min(self.action_credit, 1.0)
                break

    def next_closed(self):
        for k in self.kiosks:
            if not k.open:
                return k
        return None

    def one_action(self, inc):
        a = self.args
        pr, gr = self.price_rate(), self.gold_rate()
        nxt = self.next_closed()
        if nxt is not None:
            cost = self.open_cost(nxt)
            if self.gold >= cost:
                self.spend(cost, "kiosks")
                nxt.open = True
                nxt.inv.append(1)
                self.after_gain(nxt, 1)
                self.log("open kiosk %d" % nxt.kid)
                return True
        reserve = 0
        if nxt is not None and self.open_cost(nxt) <= a.save_minutes * inc:
            reserve = self.open_cost(nxt)
        # gems: the info center, cheapest first
        best = None
        for u in (12, 9, 10, 8, 13, 11):
            row = self.t.upgrades[u]
            if self.effect(u) >= row["MAX_VALUE"]:
                continue
            cost = row["BUY_PRICE"] * int(row["INFLATION"] ** self.info[u] * 1000) // 1000
            if best is None or cost < best[0]:
                best = (cost, u)
        if best and self.gems >= best[0]:
            self.gems -= best[0]
            self.info[best[1]] += 1
            return True
        # storage yard (only matters away from the game)
        yard = self.t.upgrades[7]
        if self.yard_lv < 8:
            cost = yard["BUY_PRICE"] * pr * int(yard["INFLATION"] ** (self.yard_lv - 1))
            if cost <= a.yard_minutes * inc and self.gold - cost >= reserve:
                self.spend(cost, "storage yard")
                self.yard_lv += 1
                return True
        # kiosk upgrades that cost a few minutes of income
        options = []
        for k in self.kiosks:
            if not k.open:
                continue
            for i in range(7):
                if k.upgrade_done(i):
                    continue
                if i == 0 and len(k.inv) < k.inv_slots() - 1 and k.inv_slots() > 6:
                    continue
                price = k.upgrade_price(i, gr, pr)
                options.append((price / a.upgrade_weight[i], price, k, i))
        options.sort(key=lambda o: o[0])
        for _, price, k, i in options[:1]:
            if price <= a.upgrade_minutes * inc and self.gold - price >= reserve:
                self.spend(price, "kiosk upgrades")
                k.upg_lv[i] += 1
                k.upg_val[i] += self.t.upgrades[i]["VALUE_FOR_GRADE"]
                return True
        # recipes: the cheapest step towards a kiosk's next level
        best = None
        for k in self.kiosks:
            if not k.open or len(k.inv) >= k.inv_slots():
                continue
            top = max(k.inv) if k.inv else 0
            for r in k.gold_rows():
                lv = r + 1
                if lv < top - 6:
                    continue
                price = k.recipe_price(r, pr, self.bargain())
                score = price / 2.0 ** (lv - 1 - top)
                if best is None or score < best[0]:
                    best = (score, price, k, r)
        if best and self.gold - best[1] >= reserve:
            _, price, k, r = best
            self.spend(price, "recipes")
            k.mult[r] *= 1.125
            k.inv.append(r + 1)
            self.after_gain(k, r + 1)
            return True
        # a full inventory with nothing to merge: drop the weakest piece
        for k in self.kiosks:
            if k.open and len(k.inv) >= k.inv_slots() and len(k.inv) > k.sale_slots():
                c = collections.Counter(k.inv)
                if all(v < 2 for v in c.values()):
                    k.inv.sort(reverse=True)
                    k.inv.pop()
                    return True
        return False

    def offline(self, minutes):
        """Gold a player gets on return after `minutes` away (the yard's boxes limit it)."""
        boxes = 60 * self.yard_lv
        n = min(int(minutes), boxes)
        total = sum(k.offline_per_min(self.gold_rate()) for k in self.kiosks if k.open) * n
        amount = total * 2
        amount += amount * self.effect(13) // 100
        pay = amount + self.fame_bonus(amount)
        return 2 * pay, n

    def resign(self):
        self.fame += int(self.honor)
        self.honor = 0
        self.land = 0
        self.gross = 0
        self.gold = 10000
        for k in self.kiosks:
            k.open = False
            k.reset()
        self.yard_lv = 1

    def move_land(self):
        self.land += 1
        self.gross = 0
        self.gold = self.price_rate() * 10000
        for k in self.kiosks:
            k.open = False
            k.reset()
        self.yard_lv = 1


def fmt(n):
    n = float(n)
    units = ["", "K", "M", "G", "T", "P", "E", "Z", "Y"]
    k = 0
    while abs(n) >= 1000 and k < len(units) - 1:
        n /= 1000.0
        k += 1
    return ("%.3g" % n) + units[k]


def hms(sec):
    sec = int(sec)
    return "%dh%02dm" % (sec // 3600, sec % 3600 // 60)


def run(args):
    t = Tables()
    p = Player(t, args)
    snapshots = []
    marks = {}
    next_snap = 0.0
    limit = args.hours * 3600
    dt = 1.0
    land_times = []
    session_left = args.session_minutes * 60 if args.session_minutes else None
    away_total = 0.0
    while p.time < limit:
        p.step(dt)
        for k in p.kiosks:
            if k.open and ("kiosk %d" % k.kid) not in marks:
                marks["kiosk %d" % k.kid] = p.time
        if p.time >= next_snap:
            snapshots.append((p.time, p.income_per_min, p.gold, p.gross, p.last_level,
                              [max(k.inv) if k.open and k.inv else 0 for k in p.kiosks], p.gems, p.honor,
                              dict(p.info)))
            next_snap += args.snap_minutes * 60
        if p.land + 1 < len(t.lands) and p.gross >= int(t.lands[p.land + 1]["NEED_GOLD"]):
            if args.resign_first and p.fame == 0:
                land_times.append(("retire", p.time, p.honor, away_total))
                p.resign()
                for k in range(2, 7):
                    marks.pop("kiosk %d" % k, None)
                continue
            land_times.append((p.land + 1, p.time, p.honor, away_total))
            if len(land_times) >= args.lands:
                break
            p.move_land()
        if session_left is not None:
            session_left -= dt
            if session_left <= 0:
                gold, n = p.offline(args.away_minutes)
                p.earn(gold, "offline")
                away_total += args.away_minutes * 60
                session_left = args.session_minutes * 60
    return p, marks, snapshots, land_times, away_total


def report(args):
    p, marks, snaps, lands, away = run(args)
    out = []
    out.append("play time | income/min | gold | gross profit | hero lv | top product lv per kiosk | gems | honor")
    for (tm, inc, gold, gross, lvl, tops, gems, honor, info) in snaps:
        out.append("%9s | %10s | %6s | %12s | %7.1f | %s | %4d | %d" % (
            hms(tm), fmt(inc), fmt(gold), fmt(gross), lvl, " ".join("%2d" % x for x in tops), gems, honor))
    out.append("")
    for k in range(1, 7):
        key = "kiosk %d" % k
        out.append("%s opened at %s" % (key, hms(marks[key]) if key in marks else "never"))
    for land, tm, honor, away_s in lands:
        what = "retired (fame +%d)" % honor if land == "retire" else "land %d reached" % land
        out.append("%s after %s of play (honor then %d%s)" % (
            what, hms(tm), honor, ", plus %.1f h away" % (away_s / 3600.0) if away_s else ""))
    if not lands:
        out.append("no land move within %g h" % args.hours)
    out.append("info upgrades: %s" % p.info)
    out.append("earned: " + ", ".join("%s %s" % (k, fmt(v)) for k, v in p.earned.most_common()))
    out.append("spent: " + ", ".join("%s %s" % (k, fmt(v)) for k, v in p.spent.most_common()))
    gold, n = p.offline(8 * 60)
    out.append("offline return after 8 h (end state): %s gold for %d minutes" % (fmt(gold), n))
    return "\n".join(out)


def parse(argv):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--hours", type=float, default=40.0, help="play time to simulate")
    ap.add_argument("--lands", type=int, default=1, help="stop after this many land moves")
    ap.add_argument("--snap-minutes", type=float, default=30.0)
    ap.add_argument("--seconds-per-action", type=float, default=1.5,
                    help="how fast the player taps purchases (a merge rides along)")
    ap.add_argument("--feed-share", type=float, default=0.25, help="share of expeditions the player feeds")
    ap.add_argument("--gift-share", type=float, default=0.5, help="share of gift boxes the player taps")
    ap.add_argument("--promo-uptime", type=float, default=0.5,
                    help="share of the time the leaflet and bargain-sale promotions run")
    ap.add_argument("--passes-per-min", type=float, default=1.0, help="free passes used per minute")
    ap.add_argument("--save-minutes", type=float, default=30.0,
                    help="save for the next kiosk once it costs less than this many minutes of income")
    ap.add_argument("--upgrade-minutes", type=float, default=3.0)
    ap.add_argument("--yard-minutes", type=float, default=5.0)
    ap.add_argument("--resign-first", action="store_true",
                    help="retire once at the first land goal, bank the fame, then play to the goal again")
    ap.add_argument("--session-minutes", type=float, default=0.0,
                    help="play in sessions of this length (0 = one long session)")
    ap.add_argument("--away-minutes", type=float, default=180.0, help="time away between sessions")
    a = ap.parse_args(argv)
    # inventory and sale slots first, the level bonus is dear but strong
    a.upgrade_weight = [3.0, 3.0, 1.0, 1.5, 1.5, 2.0, 0.7]
    return a


def main(argv=None):
    print(report(parse(argv if argv is not None else sys.argv[1:])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
