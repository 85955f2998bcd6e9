#!/usr/bin/env python3
"""Writes the numeric game tables (lands, product, upgrade, trophy, daily_reward) into resources/Data."""
import json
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
# Each kiosk is priced like the one before it shifted up some levels: its level-1 recipe (which
# is also its opening price, except for the first kiosk) costs what the previous kiosk's recipe
# that many levels higher costs, and its level-1 goods sell like that level's goods.
BUY_GROWTH = 2.0     # recipe price per level: just what the two recipes a merge eats cost
SELL_GROWTH = 1.55   # selling price per level: upper levels pay back ever more slowly
SHIFT = {1: 0.0, 2: 7.66, 3: 12.26, 4: 16.26, 5: 19.76, 6: 23.26}   # levels above the first kiosk
BUY_1 = {k: 200 * BUY_GROWTH ** SHIFT[k] for k in KIOSKS}
SELL_1 = {k: 30 * SELL_GROWTH ** SHIFT[k] for k in KIOSKS}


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
    # Cheap goods restock fast; top goods make heroes wait, so sale slots and the cooldown
    # upgrade start to matter in the upper levels.
    return 4 + lv


def open_reward_gem(lv):
    if lv == 1:
        return 0
    if lv % 10 == 0:
        return 5
    if lv % 5 == 0:
        return 3
    return 1


def open_reward_gold(k, lv):
    # Paid twice by the game: a new level's first appearance is worth ten of its sales.
    if lv == 1:
        return 0
    return round_sig(5 * sell_price(k, lv))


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
    (1, 1, 11, 1, 10, 2.2),        # 0 inventory slots: 4 -> 15
    (1, 1, 4, 1, 40, 6.0),         # 1 sale slots: 2 -> 6
    (2, 2, 30, 1, 20, 1.8),        # 2 recipe discount %
    (2, 3, 30, 1, 25, 2.0),        # 3 cooldown cut %
    (2, 5, 100, 1, 15, 1.7),       # 4 selling price rise %
    (1, 1, 5, 1, 200, 10.0),       # 5 product level bonus
    (1, 1, 4, 1, 30, 4.0),         # 6 free product cap: 2 -> 6
    (1, 60, 480, 1, 20_000, 6.0),  # 7 storage yard: 60 boxes per level, levels 1-8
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
LANDS = [
    (1, 1, 0),
    (3, 2, 300 * 10 ** 9),
    (10, 5, 8 * 10 ** 12),
    (30, 12, 250 * 10 ** 12),
    (100, 30, 8 * 10 ** 15),
    (300, 70, 250 * 10 ** 15),
    (1000, 150, 8 * 10 ** 18),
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
