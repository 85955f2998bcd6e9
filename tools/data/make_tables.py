#!/usr/bin/env python3
"""Writes the numeric game tables (lands, product, upgrade, trophy, daily_reward) into resources/Data."""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "Data"))

KIOSKS = [1, 2, 3, 4, 5, 6]
LEVELS = 30

# Product id blocks: (first id of levels 1-20, first id of levels 21-30). The weapon smith and the
# archery blocks are fixed by the fighting code (sword and bow ids); the others follow the pattern.
ID_BLOCKS = {
    1: (41, 181),   # weapon smith
    2: (1, 141),    # armory
    3: (61, 201),   # archery
    4: (21, 161),   # kitchen
    5: (81, 221),   # alchemy
    6: (101, 241),  # ice cream
}
CROSSBOW_IDS = {63, 73, 77, 80, 205}


def product_id(kiosk, lv):
    low, high = ID_BLOCKS[kiosk]
    return low + lv - 1 if lv <= 20 else high + lv - 21


# ---- prices -------------------------------------------------------------------------------
# Selling prices carry the market: every merge multiplies a product's price by SELL_GROWTH, so a
# merge visibly raises what its slot earns, and a kiosk's goods soon outsell the entrance tickets
# and the dungeon's fees. A recipe costs PAYBACK sales of its product at level 1 and PAYBACK_GROWTH
# times more sales per level above, so a high row pays back ever more slowly (the brake on the
# climb) and costs more than the two rows below it that a merge eats (BUY_GROWTH > 2: merging pays).
# Each kiosk is a copy of the first shifted up the ladder by SHIFT levels: its level-1 recipe (also
# its opening price) costs, and its goods sell, like the first kiosk's that many levels higher.
# A level-1 recipe pays back in four sales. Each opening kiosk quadruples the dungeon's fee at once
# while its own goods start at level 1; at five sales the fee of a player who feeds expeditions
# outgrew the counters just after the tenth minute. A level-1 recipe (SELL_BASE x PAYBACK) stays at
# 2,000, so a new market still affords the two goods of its first merge.
SELL_GROWTH = 1.9
PAYBACK = 4.0
PAYBACK_GROWTH = 1.25
BUY_GROWTH = SELL_GROWTH * PAYBACK_GROWTH
SELL_BASE = 500      # the first kiosk's level-1 goods: as much as a ticket, a first merge nearly twice that
REWARD_SALES = 1     # a new level's unlock reward, in sales of it (paid as two halves)
# Kiosks 2-6. The sixth is dear: with goods paying back in four sales a player at 12G had all six
# within two hours.
OPEN_PRICE = {2: 40_500, 3: 981_000, 4: 15_700_000, 5: 600_000_000, 6: 24_000_000_000}
SHIFT = {1: 0.0}
SHIFT.update({k: math.log(p / (SELL_BASE * PAYBACK)) / math.log(BUY_GROWTH) for k, p in OPEN_PRICE.items()})
SELL_1 = {k: SELL_BASE * SELL_GROWTH ** SHIFT[k] for k in KIOSKS}
BUY_1 = {k: SELL_BASE * PAYBACK * BUY_GROWTH ** SHIFT[k] for k in KIOSKS}


def round_sig(x, digits=3):
    """Rounds to a few significant digits so prices read like prices."""
    x = int(x)
    if x < 10 ** digits:
        return max(x, 1)
    p = 10 ** (len(str(x)) - digits)
    return (x + p // 2) // p * p


def buy_price(k, lv):
    return round_sig(BUY_1[k] * BUY_GROWTH ** (lv - 1))


def sell_price(k, lv):
    return round_sig(SELL_1[k] * SELL_GROWTH ** (lv - 1))


def cool(k, lv):
    # A sale slot restocks slowly, the more slowly the dearer its goods: a slot sells a few times
    # a minute, so more sale slots and the cooldown upgrade pay, and the yard's offline minutes
    # (a tenth of each slot's price, doubled and credited twice) weigh against an hour of play.
    # The cheap goods of the first quarter hour restock within seconds, so the counters keep up with
    # the heroes: each more hero (a promotion, a fed expedition) buys goods instead of only adding to
    # the dungeon's fee.
    return 4 + 2 * lv


def open_reward_gem(lv):
    if lv == 1:
        return 0
    if lv % 10 == 0:
        return 5
    if lv % 5 == 0:
        return 3
    return 1


def open_reward_gold(k, lv):
    # Paid twice by the game: a new level's first appearance is worth one of its sales, a welcome
    # bonus well below what the level cost to reach (a sixth of its recipe or less); at two
    # sales the rewards were a tenth of the income at ten minutes, pushing sales under half of it.
    if lv == 1:
        return 0
    return round_sig(REWARD_SALES / 2 * sell_price(k, lv))


def product_rows():
    rows = []
    for k in KIOSKS:
        for lv in range(1, LEVELS + 1):
            pid = product_id(k, lv)
            rows.append({
                "NAME_TAG": "Product_%d" % pid,
                "IMG_PATH": "product_%d_%02d" % (k, lv),
                "IMG_USE_PATH": "product_%d_%02d_use" % (k, lv),
                "ID": pid,
                "LV": lv,
                "KIOSK_ID": k,
                "COOL": cool(k, lv),
                "BUY_PRICE": str(buy_price(k, lv)),
                "SELL_PRICE": str(sell_price(k, lv)),
                "OPEN_REWARD_GOLD": open_reward_gold(k, lv),
                "OPEN_REWARD_GEM": open_reward_gem(lv),
                "EXP": lv,
            })
    return rows


# ---- upgrades -----------------------------------------------------------------------------
# (UNIT, VALUE_FOR_GRADE, MAX_VALUE, CURRENCY, BUY_PRICE, INFLATION)
# Kiosk upgrades (rows 0-6) cost BUY_PRICE x the kiosk's level-1 selling price x INFLATION^level.
UPGRADES = [
    (1, 1, 11, 1, 3, 2.2),         # 0 inventory slots: 4 -> 15
    (1, 1, 4, 1, 10, 6.0),         # 1 sale slots: 2 -> 6
    (2, 2, 30, 1, 5, 1.8),         # 2 recipe discount %
    (2, 3, 30, 1, 6, 2.0),         # 3 cooldown cut %
    (2, 5, 100, 1, 4, 1.7),        # 4 selling price rise %
    (1, 1, 5, 1, 50, 10.0),        # 5 product level bonus
    (1, 1, 4, 1, 8, 4.0),          # 6 free product cap: 2 -> 6
    (1, 60, 480, 1, 100_000, 5.0), # 7 storage yard: 60 boxes per level, levels 1-8
    (2, 10, 100, 2, 10, 1.3),      # 8 ticket price %
    (2, 2, 20, 2, 15, 1.3),        # 9 VAT points
    (1, 2, 20, 2, 10, 1.3),        # 10 hero starting level
    (1, 1, 5, 2, 5, 1.2),          # 11 welcome mat
    (2, 4, 40, 2, 20, 1.3),        # 12 hero arrival interval cut %
    (2, 5, 50, 2, 10, 1.3),        # 13 vending machine %
]


def upgrade_rows():
    rows = []
    for i, (unit, step, mx, cur, price, infl) in enumerate(UPGRADES):
        rows.append({
            "NAME_TAG": "Upgrade_%d" % i,
            "DESCRIPTION": "Upgrade_%d_Des" % i,
            "IMG_PATH": "upgrade_%d" % i,
            "ID": i,
            "UNIT": unit,
            "VALUE_FOR_GRADE": step,
            "MAX_VALUE": mx,
            "CURRENCY": cur,
            "BUY_PRICE": price,
            "INFLATION": infl,
        })
    return rows


# ---- trophies (TrophyType order) ----------------------------------------------------------
TROPHY_GOALS = [
    (50, 500, 5_000, 50_000, 500_000),                  # 0 Dungeon: heroes into the dungeon
    (5, 25, 100, 500, 2_000),                           # 1 FallDown: hard landings
    (1_000, 1_000_000, 1_000_000_000, 10 ** 12, 10 ** 15),  # 2 Rob: gold shaken out
    (100, 2_000, 30_000, 300_000, 3_000_000),           # 3 Potion levels
    (100, 2_000, 30_000, 300_000, 3_000_000),           # 4 Sword levels (weapons and ice cream)
    (100, 2_000, 30_000, 300_000, 3_000_000),           # 5 Arrow levels
    (100, 2_000, 30_000, 300_000, 3_000_000),           # 6 Armor levels
    (100, 2_000, 30_000, 300_000, 3_000_000),           # 7 Food levels
    (1, 5, 20, 60, 150),                                # 8 Promotion: promotions started
    (100_000, 100_000_000, 10 ** 11, 10 ** 14, 10 ** 17),  # 9 Gold earned
    (20, 300, 3_000, 30_000, 300_000),                  # 10 Monster: monsters and chests
    (1, 5, 24, 72, 200),                                # 11 Market: hours of play
    (5, 30, 100, 300, 1_000),                           # 12 Work: dozing employees woken
    (10, 200, 2_000, 20_000, 100_000),                  # 13 Merge
]


def trophy_rows():
    rows = []
    for i, goals in enumerate(TROPHY_GOALS):
        row = {"NAME_TAG": "Trophy_%d" % (i + 1), "DESCRIPTION": "Trophy_%d_Des" % (i + 1), "ID": i + 1}
        for g, v in enumerate(goals):
            row["GOAL_%d" % (g + 1)] = v
        rows.append(row)
    return rows


# ---- lands --------------------------------------------------------------------------------
# (GOLD_RATE, PRICE_RATE, NEED_GOLD): NEED_GOLD of land k is the profit to earn in land k-1.
# The first goal comes some eight and a half hours into play. In the second land, once its kiosks
# are open, income climbs only about a sixth an hour (the ladders are long), so a goal there sets the
# wait for the third land: 20P is about a day and a quarter of play. Each later goal is 30 times the one before.
LANDS = [
    (1, 1, 0),
    (3, 2, 35 * 10 ** 12),
    (10, 5, 20 * 10 ** 15),
    (30, 12, 600 * 10 ** 15),
    (100, 30, 18_000 * 10 ** 15),
    (300, 70, 540 * 10 ** 18),
    (1000, 150, 16_200 * 10 ** 18),
]


def land_rows():
    return [{"NAME_TAG": "Land_%d" % i, "ID": i, "NEED_GOLD": str(need), "GOLD_RATE": gr, "PRICE_RATE": pr}
            for i, (gr, pr, need) in enumerate(LANDS)]


# ---- daily rewards: 4 weeks, a bigger gift at the end of each week -------------------------
# Reward_ID: 1 meat, 2 coffee, 3 conch, 4 book, 5 gems, 6 costume tickets, 7 free passes.
DAILY = [
    (5, 5), (1, 3), (2, 3), (7, 3), (3, 3), (4, 3), (5, 15),
    (6, 3), (1, 4), (5, 5), (2, 4), (7, 4), (3, 4), (5, 20),
    (4, 4), (6, 4), (5, 8), (1, 5), (2, 5), (7, 5), (5, 25),
    (3, 5), (4, 5), (6, 5), (5, 10), (1, 6), (7, 5), (5, 40),
]


def daily_rows():
    return [{"Reward_ID": r, "VALUE": v} for r, v in DAILY]


def write_table(name, rows):
    path = os.path.join(DATA, name + ".json")
    lines = [json.dumps(r, ensure_ascii=False, separators=(", ", ": ")) for r in rows]
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"TABLE": [\n' + ",\n".join(lines) + "\n]}\n")
    return path


def main():
    os.makedirs(DATA, exist_ok=True)
    for name, rows in (("lands", land_rows()), ("product", product_rows()), ("upgrade", upgrade_rows()),
                       ("trophy", trophy_rows()), ("daily_reward", daily_rows())):
        print("wrote", write_table(name, rows), len(rows), "rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
