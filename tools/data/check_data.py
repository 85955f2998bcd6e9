#!/usr/bin/env python3
"""Checks the shipped game data: every table's shape, the rules the game code relies on, and the texts both languages need.

Usage: check_data.py [DATA_DIR]      run every check (exit 1 on a failure)
       check_data.py --glyphs [DIR]   print every character the texts use (for the fonts)
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "Data"))

INT32 = (-2 ** 31, 2 ** 31 - 1)
UINT64 = (0, 2 ** 64 - 1)

# Keys the game code asks for by name (besides those the tables and the key formats make).
CODE_KEYS = [
    "LANGUAGE_NAME",
    "Alarm_Welcome", "Alarm_Fly_Box", "Alarm_BuildStore", "Alarm_BuildUpgrade", "Alarm_YardFull",
    "Alarm_Cheap_Start", "Alarm_Cheap_End", "Alarm_Leaflet_Start", "Alarm_Leaflet_End", "Alarm_Guild",
    "Alarm_Rich_Hero", "Alarm_Small_Hero", "Alarm_Party",
    "Offline_Earning_Des", "Offline_Earn_Des_No_Box",
    "Earning_Bonus", "Next_Dungeon_Value", "Current_Dungeon_Value", "Dungeon_Change", "Honor_Reset_Popup",
    "Total_Revenue", "Buy_recipe", "Hero_VAT", "Total_Visitors", "Hero_Throwing", "Upgrade_Count",
    "Monsters_Killed", "Hero_Level_Up", "Product_Merge",
    "Craft_Slot_Full", "Not_Enough_Gem", "Not_Enough_Feed", "Not_Enough_C_Ticket", "Buy_Succ",
    "Remaining_Time", "Today_Dungeon", "Yesterday_Dungeon",
    "Warning_Save_Upload", "Warning_Save_Download", "Succ_Save_Upload", "Succ_Save_Download",
    "Restart_App", "No_Server_Data", "Firebase_Error",
    "Employee", "Owner",
]
# Placeholders each of these texts must carry (the code fills exactly these).
PLACEHOLDERS = {
    "Offline_Earning_Des": {"{0}"},
    "Earning_Bonus": {"{0}"},
    "Honor_Reset_Popup": {"{0}"},
    "Today_Dungeon": {"{0}"},
    "Yesterday_Dungeon": {"{0}"},
}
# Texts that go through a format call with their own fields appended: a placeholder of theirs
# would swallow the appended figures.
NO_PLACEHOLDER = {"Remaining_Time"}

SWORD_IDS = list(range(41, 61)) + list(range(181, 191))
BOW_IDS = list(range(61, 81)) + list(range(201, 211))
CROSSBOW_IDS = {63, 73, 77, 80, 205}
HEROINE_FACES = {"Normal", "Question", "Angry", "Angry_1", "Sad", "Surprise", "Absurd", "No_Action"}
RABBIT_FACES = {"Normal", "Angry", "Hat_Lost", "Surprise"}
INTRO_EVENTS = {"Growl_Dungeon", "Growl_Dungeon_2", "Disappear", "Appear", "Build_InfoCenter", "Frog_Appear"}
DAILY_GRID = 28
PLACEHOLDER_RE = re.compile(r"\{(\d+)(?::[^{}]*)?\}")
HANGUL_RE = re.compile("[\uac00-\ud7a3]")


class Checker:
    def __init__(self, data):
        self.data = data
        self.passed = 0
        self.failed = []

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed.append(what)
        return ok

    def read(self, name):
        path = os.path.join(self.data, name + ".json")
        try:
            with open(path, "rb") as f:
                raw = f.read()
            text = raw.decode("utf-8")
            return json.loads(text), text
        except (OSError, UnicodeDecodeError, ValueError) as e:
            self.check(False, "%s.json cannot be read: %s" % (name, e))
            return None, ""

    def table(self, name, fields):
        doc, text = self.read(name)
        if doc is None:
            return []
        if not self.check(isinstance(doc, dict) and list(doc) == ["TABLE"] and isinstance(doc["TABLE"], list),
                          "%s: must be an object with the single member TABLE, an array" % name):
            return []
        rows = doc["TABLE"]
        self.check(len(text.strip().splitlines()) == len(rows) + 2, "%s: one row per line" % name)
        for i, row in enumerate(rows):
            if not self.check(isinstance(row, dict), "%s row %d: not an object" % (name, i)):
                continue
            for field, kind in fields.items():
                self.field(name, i, row, field, kind)
            extra = set(row) - set(fields)
            self.check(not extra, "%s row %d: unknown members %s" % (name, i, sorted(extra)))
        return rows

    def field(self, name, i, row, field, kind):
        where = "%s row %d %s" % (name, i, field)
        if not self.check(field in row, where + ": missing"):
            return
        v = row[field]
        if kind == "str":
            self.check(isinstance(v, str), where + ": must be a string")
        elif kind == "digits":
            self.check(isinstance(v, str) and re.fullmatch(r"[0-9]+", v or "") is not None,
                       where + ": must be a string of decimal digits")
        elif kind == "float":
            self.check(isinstance(v, (int, float)) and not isinstance(v, bool), where + ": must be a number")
        else:
            lo, hi = INT32 if kind == "i32" else UINT64
            self.check(isinstance(v, int) and not isinstance(v, bool) and lo <= v <= hi,
                       where + ": must be an integer in %s range" % kind)


def placeholders(text):
    return sorted(set(m.group(0) for m in PLACEHOLDER_RE.finditer(text)))


def stray_braces(text):
    return "{" in PLACEHOLDER_RE.sub("", text) or "}" in PLACEHOLDER_RE.sub("", text)


def check_lands(c, lands):
    c.check(len(lands) == 7, "lands: seven rows expected, found %d" % len(lands))
    for i, r in enumerate(lands):
        c.check(r.get("ID") == i, "lands row %d: ID must be %d" % (i, i))
        c.check(r.get("NAME_TAG") == "Land_%d" % i, "lands row %d: NAME_TAG must be Land_%d" % (i, i))
        c.check(r.get("GOLD_RATE", 0) >= 1 and r.get("PRICE_RATE", 0) >= 1, "lands row %d: rates must be at least 1" % i)
        c.check(r.get("PRICE_RATE", 0) * 10000 < 2 ** 64, "lands row %d: starting fund overflows" % i)
    for a, b in zip(lands, lands[1:]):
        c.check(b.get("GOLD_RATE", 0) > a.get("GOLD_RATE", 0), "lands %s: GOLD_RATE must grow" % b.get("ID"))
        c.check(b.get("PRICE_RATE", 0) > a.get("PRICE_RATE", 0), "lands %s: PRICE_RATE must grow" % b.get("ID"))
        na, nb = int(a.get("NEED_GOLD", "0") or 0), int(b.get("NEED_GOLD", "0") or 0)
        c.check(nb > 0 and nb >= 10 * na, "lands %s: NEED_GOLD must grow steeply (at least x10)" % b.get("ID"))


def check_products(c, products):
    by_kiosk = {}
    for r in products:
        by_kiosk.setdefault(r.get("KIOSK_ID"), []).append(r)
    c.check(sorted(k for k in by_kiosk) == [1, 2, 3, 4, 5, 6], "product: KIOSK_ID must be exactly 1 to 6")
    ids = [r.get("ID") for r in products]
    c.check(len(ids) == len(set(ids)), "product: IDs must be unique")
    order = [r.get("KIOSK_ID") for r in products]
    c.check(order == sorted(order), "product: rows grouped by kiosk in kiosk order")
    for k, rows in sorted(by_kiosk.items(), key=lambda kv: str(kv[0])):
        lvs = [r.get("LV") for r in rows]
        c.check(lvs == list(range(1, len(rows) + 1)),
                "product kiosk %s: rows must run LV 1, 2, 3 ... in order (merging takes the next row)" % k)
        c.check(len(rows) == 30, "product kiosk %s: 30 levels expected (28 purchase rows), found %d" % (k, len(rows)))
        c.check(len(rows) - 2 == 28, "product kiosk %s: 28 purchase rows expected" % k)
        for r in rows:
            lv, pid = r.get("LV"), r.get("ID")
            c.check(r.get("NAME_TAG") == "Product_%s" % pid, "product %s: NAME_TAG must be Product_%s" % (pid, pid))
            c.check(r.get("IMG_PATH") == "product_%s_%02d" % (k, lv), "product %s: IMG_PATH must be product_%s_%02d" % (pid, k, lv))
            c.check(r.get("IMG_USE_PATH") == "product_%s_%02d_use" % (k, lv),
                    "product %s: IMG_USE_PATH must be product_%s_%02d_use" % (pid, k, lv))
            c.check(r.get("COOL", 0) > 0, "product %s: COOL must be positive" % pid)
            c.check(int(r.get("BUY_PRICE", "0") or 0) > 0 and int(r.get("SELL_PRICE", "0") or 0) > 0,
                    "product %s: prices must be positive" % pid)
        buys = [int(r.get("BUY_PRICE", "0") or 0) for r in rows]
        sells = [int(r.get("SELL_PRICE", "0") or 0) for r in rows]
        c.check(buys == sorted(set(buys)) and sells == sorted(set(sells)),
                "product kiosk %s: prices must rise with the level" % k)
    weapon = {r.get("LV"): r.get("ID") for r in by_kiosk.get(1, [])}
    archery = {r.get("LV"): r.get("ID") for r in by_kiosk.get(3, [])}
    c.check([weapon.get(lv) for lv in range(1, 31)] == SWORD_IDS,
            "product: weapon smith ids must be 41-60 for levels 1-20 and 181-190 for 21-30")
    c.check([archery.get(lv) for lv in range(1, 31)] == BOW_IDS,
            "product: archery ids must be 61-80 for levels 1-20 and 201-210 for 21-30")
    for r in by_kiosk.get(2, []):
        c.check(1 <= r.get("LV", 0) <= 31, "product %s: armory level must stay within 1-31" % r.get("ID"))
    return by_kiosk


def check_upgrades(c, ups):
    c.check(len(ups) >= 14, "upgrade: fourteen rows expected (0-6 kiosk, 7 yard, 8-13 info center)")
    for i, r in enumerate(ups):
        c.check(r.get("ID") == i, "upgrade row %d: ID must equal its position" % i)
        c.check(r.get("NAME_TAG") == "Upgrade_%d" % r.get("ID"), "upgrade row %d: NAME_TAG" % i)
        c.check(r.get("DESCRIPTION") == "Upgrade_%d_Des" % r.get("ID"), "upgrade row %d: DESCRIPTION" % i)
        c.check(r.get("IMG_PATH") == "upgrade_%d" % r.get("ID"), "upgrade row %d: IMG_PATH must be upgrade_%d" % (i, i))
        step, mx = r.get("VALUE_FOR_GRADE", 0), r.get("MAX_VALUE", 0)
        c.check(step > 0 and mx > 0 and mx % step == 0, "upgrade row %d: MAX_VALUE must be reached in whole steps" % i)
        c.check(r.get("UNIT") in (1, 2), "upgrade row %d: UNIT must be 1 or 2" % i)
        c.check(r.get("CURRENCY") in (1, 2), "upgrade row %d: CURRENCY must be 1 (gold) or 2 (gems)" % i)
        c.check(r.get("BUY_PRICE", 0) > 0 and r.get("INFLATION", 0) >= 1.0, "upgrade row %d: price and inflation" % i)
    if len(ups) < 14:
        return
    c.check([r.get("ID") for r in ups[8:14]] == list(range(8, 14)), "upgrade: positions 8-13 must hold ids 8-13")
    c.check(4 + ups[0]["MAX_VALUE"] <= 15, "upgrade 0: inventory slots would pass 15")
    c.check(2 + ups[1]["MAX_VALUE"] <= 6, "upgrade 1: sale slots would pass 6")
    c.check(ups[2]["MAX_VALUE"] < 100, "upgrade 2: a full discount would make recipes free")
    c.check(ups[3]["MAX_VALUE"] + 25 < 100, "upgrade 3: with the tier bonus the cooldown would vanish")
    c.check(ups[7]["VALUE_FOR_GRADE"] == 60, "upgrade 7: a new yard holds 60 boxes")
    c.check(ups[7]["MAX_VALUE"] == 8 * ups[7]["VALUE_FOR_GRADE"], "upgrade 7: the yard has 8 levels")
    c.check(20 + ups[9]["MAX_VALUE"] <= 100, "upgrade 9: VAT would pass 100 %")
    c.check(ups[12]["MAX_VALUE"] < 100, "upgrade 12: heroes would arrive every frame")
    for i in range(8, 14):
        c.check(ups[i]["CURRENCY"] == 2, "upgrade %d: info center upgrades are bought with gems" % i)
        lv = ups[i]["MAX_VALUE"] // ups[i]["VALUE_FOR_GRADE"]
        cost = ups[i]["BUY_PRICE"] * int(ups[i]["INFLATION"] ** lv * 1000) // 1000
        c.check(cost < 10 ** 6, "upgrade %d: last level costs an absurd %d gems" % (i, cost))


# Balance targets that can be read off the tables alone (the pacing itself is measured by
# tools/balance/player.py; docs/balance.md has the figures).
MERGE_SELL_RATIO = (1.6, 2.2)   # a merged product sells for this many times the level below
TICKET_BASE = 500               # the entrance ticket in the first land, before the gem upgrade
YARD_BOXES_PER_LEVEL = 60       # an hour away per yard level
FIRST_FUND = 10000 - 5000       # a new market's gold once the first kiosk is open
FIRST_REPEAT = 1.125            # the quick buy's price rises an eighth with each purchase


def yard_reference_level(n):
    """The first kiosk's product level a player holds on its sale slots when buying yard level n + 1."""
    return 5 + 2 * n


def check_balance(c, by_kiosk, ups):
    for k, rows in sorted((k, r) for k, r in by_kiosk.items() if isinstance(k, int)):
        sells = [int(r.get("SELL_PRICE", "0") or 0) for r in rows]
        buys = [int(r.get("BUY_PRICE", "0") or 0) for r in rows]
        for lv, (a, b) in enumerate(zip(sells, sells[1:]), start=1):
            lo, hi = MERGE_SELL_RATIO
            c.check(a > 0 and lo <= b / a <= hi,
                    "product kiosk %s: level %d sells for %.2f times level %d (a merge should pay %.1f-%.1f times)"
                    % (k, lv + 1, b / a if a else 0, lv, lo, hi))
        for lv, (a, b) in enumerate(zip(buys, buys[1:]), start=1):
            c.check(b >= 2 * a, "product kiosk %s: the level-%d recipe is cheaper than the two level-%d ones a merge eats"
                    % (k, lv + 1, lv))
        for r in rows:
            c.check(2 * r.get("OPEN_REWARD_GOLD", 0) <= int(r.get("BUY_PRICE", "0") or 0),
                    "product %s: the unlock reward (paid twice) is worth more than the level's recipe" % r.get("ID"))
    first = by_kiosk.get(1, [])
    if len(first) >= 2:
        c.check(int(first[1].get("SELL_PRICE", "0") or 0) > TICKET_BASE,
                "product kiosk 1: a first merge (level 2) should sell for more than a ticket (%d)" % TICKET_BASE)
    if first:
        # the first merge needs two level-1 goods: a new market must afford both at once
        one = int(first[0].get("BUY_PRICE", "0") or 0)
        two = one + int(one * FIRST_REPEAT)
        c.check(two <= FIRST_FUND, "product kiosk 1: two level-1 recipes cost %d, more than the %d a new market "
                "holds once its first kiosk is open (the first merge would wait for tickets)" % (two, FIRST_FUND))
    if len(ups) > 7 and first:
        yard = ups[7]
        sell = {r.get("LV"): int(r.get("SELL_PRICE", "0") or 0) for r in first}
        for n in range(1, yard.get("MAX_VALUE", 0) // max(1, yard.get("VALUE_FOR_GRADE", 1))):
            cost = int(yard.get("BUY_PRICE", 0) * yard.get("INFLATION", 1.0) ** (n - 1))
            # an hour away with kiosk 1's two starting sale slots at the reference level: a tenth of
            # each price a minute, doubled, credited twice
            hour = YARD_BOXES_PER_LEVEL * 2 * (sell.get(yard_reference_level(n), 0) // 10) * 2 * 2
            c.check(cost <= hour, "upgrade 7: yard level %d costs %d, more than the hour away it adds pays (%d)"
                    % (n + 1, cost, hour))


def check_trophies(c, trophies):
    c.check(len(trophies) == 14, "trophy: fourteen rows expected")
    for i, r in enumerate(trophies):
        c.check(r.get("ID") == i + 1, "trophy row %d: ID must be %d" % (i, i + 1))
        c.check(r.get("NAME_TAG") == "Trophy_%d" % (i + 1) and r.get("DESCRIPTION") == "Trophy_%d_Des" % (i + 1),
                "trophy row %d: NAME_TAG and DESCRIPTION keys" % i)
        goals = [r.get("GOAL_%d" % g, 0) for g in range(1, 6)]
        c.check(goals[0] > 0 and all(a < b for a, b in zip(goals, goals[1:])),
                "trophy %d: five strictly ascending goals" % (i + 1))
        if r.get("ID") == 12:
            c.check(goals[-1] * 3600 < 2 ** 64, "trophy 12: goals in hours overflow as seconds")


def check_daily(c, daily):
    c.check(len(daily) >= DAILY_GRID, "daily_reward: the popup shows %d days" % DAILY_GRID)
    for i, r in enumerate(daily):
        c.check(r.get("Reward_ID") in range(1, 8), "daily_reward day %d: Reward_ID 1-7" % (i + 1))
        c.check(r.get("VALUE", 0) > 0, "daily_reward day %d: VALUE must be positive" % (i + 1))


def check_intro(c, intro):
    if not c.check(len(intro) > 0, "intro: empty script"):
        return
    c.check(intro[-1].get("Type") == 5, "intro: the last row must be a scene end")
    c.check([r.get("Type") for r in intro].count(5) == 1, "intro: exactly one scene end row")
    c.check(intro[0].get("Type") == 3, "intro: the script starts with a scene start")
    ids = [r.get("ID") for r in intro]
    c.check(len(ids) == len(set(ids)), "intro: IDs must be unique")
    changed = False
    for r in intro:
        t, who, act = r.get("Type"), r.get("Character"), r.get("Action")
        where = "intro row %s" % r.get("ID")
        c.check(t in (1, 2, 3, 4, 5), where + ": Type must be 1-5")
        if t == 4:
            c.check(not changed, where + ": only one scene change")
            changed = True
        if t == 1:
            c.check(who in (2, 3, 4), where + ": a talk line needs Character 2, 3 or 4")
            c.check(who != 4 or changed, where + ": the second rabbit speaks only after the scene change")
            c.check(who != 3 or not changed, where + ": the first rabbit is gone after the scene change")
            if who == 2:
                c.check(act in HEROINE_FACES or act == "Talk", where + ": unknown heroine face %r" % act)
            else:
                c.check(act in RABBIT_FACES or act == "Talk", where + ": unknown rabbit face %r" % act)
            c.check(bool(r.get("Name")) and bool(r.get("Description")), where + ": talk lines need Name and Description")
        if t == 2:
            c.check(act in INTRO_EVENTS, where + ": unknown event %r" % act)


def check_language(c, lang_doc, names_doc, keys_needed):
    lang = names = {}
    if lang_doc is not None and c.check(isinstance(lang_doc, dict) and isinstance(lang_doc.get("LANGUAGE"), dict),
                                        "language: must be {\"LANGUAGE\": {...}}"):
        lang = lang_doc["LANGUAGE"]
    if names_doc is not None and c.check(isinstance(names_doc, dict) and isinstance(names_doc.get("LANGUAGE"), dict),
                                         "names: must be {\"LANGUAGE\": {...}}"):
        names = names_doc["LANGUAGE"]
    for table, entries in (("language", lang), ("names", names)):
        for key, v in entries.items():
            ok = isinstance(v, dict) and isinstance(v.get("EN"), str) and isinstance(v.get("KR"), str) \
                and v["EN"].strip() != "" and v["KR"].strip() != ""
            if not c.check(ok, "%s %s: needs non-empty EN and KR texts" % (table, key)):
                continue
            c.check(placeholders(v["EN"]) == placeholders(v["KR"]),
                    "%s %s: EN and KR placeholders differ (%s / %s)" % (table, key, placeholders(v["EN"]), placeholders(v["KR"])))
            c.check(not stray_braces(v["EN"]) and not stray_braces(v["KR"]),
                    "%s %s: braces other than placeholders break formatting" % (table, key))
            c.check(HANGUL_RE.search(v["KR"]) is not None or v["KR"] == v["EN"] and key in ("UI_Max",),
                    "%s %s: the Korean text has no Korean in it" % (table, key))
    for key in keys_needed:
        c.check(key in lang, "language: missing key %s" % key)
    for key, want in PLACEHOLDERS.items():
        if key in lang and isinstance(lang[key], dict):
            c.check(set(placeholders(lang[key].get("EN", ""))) == want, "language %s: must carry %s" % (key, sorted(want)))
    for key in NO_PLACEHOLDER:
        if key in lang and isinstance(lang[key], dict):
            c.check(not placeholders(lang[key].get("EN", "")), "language %s: must not carry placeholders" % key)
    for g in ("F", "M"):
        for i in range(1, 61):
            c.check("Name_%s_%d" % (g, i) in names, "names: missing Name_%s_%d" % (g, i))
        en = [names.get("Name_%s_%d" % (g, i), {}).get("EN") for i in range(1, 61)]
        c.check(len(set(en)) == len(en), "names: the %s names repeat" % g)
    return lang


def check_readme(c, by_kiosk, ups):
    path = os.path.join(c.data, "README.md")
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        c.check(False, "README.md is missing")
        return
    for name in ("product_<k>_<LV>", "product_<k>_<LV>_use", "upgrade_0", "upgrade_13"):
        c.check(name in text, "README.md: the sprite names (%s) must be listed" % name)
    c.check(len(ups) <= 14 and all(1 <= k <= 6 for k in by_kiosk if isinstance(k, int)),
            "README.md lists upgrade_0 to upgrade_13 and kiosks 1-6 only: update it with the tables")


def keys_in_project(data):
    """Keys written literally in the game code and the text keys of the screen templates."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(data)))
    found = set()
    literal = re.compile(r'GetLocalText\(\s*"([A-Za-z0-9_]+)"')
    for base, _, files in os.walk(os.path.join(root, "src")):
        for f in files:
            if f.endswith((".cpp", ".h")):
                with open(os.path.join(base, f), encoding="utf-8", errors="replace") as fh:
                    found.update(literal.findall(fh.read()))

    def walk(node):
        if isinstance(node, dict):
            t = node.get("text")
            if isinstance(t, dict) and isinstance(t.get("key"), str) and t["key"]:
                found.add(t["key"])
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)
    for base, _, files in os.walk(os.path.join(os.path.dirname(os.path.abspath(data)), "Prefab")):
        for f in files:
            if f.endswith(".json"):
                try:
                    with open(os.path.join(base, f), encoding="utf-8") as fh:
                        walk(json.load(fh))
                except (OSError, ValueError):
                    pass
    return sorted(found)


def run(data):
    c = Checker(data)
    lands = c.table("lands", {"NAME_TAG": "str", "ID": "i32", "NEED_GOLD": "digits", "GOLD_RATE": "i32", "PRICE_RATE": "i32"})
    products = c.table("product", {"NAME_TAG": "str", "IMG_PATH": "str", "IMG_USE_PATH": "str", "ID": "i32", "LV": "i32",
                                   "KIOSK_ID": "i32", "COOL": "i32", "BUY_PRICE": "digits", "SELL_PRICE": "digits",
                                   "OPEN_REWARD_GOLD": "u64", "OPEN_REWARD_GEM": "u64", "EXP": "i32"})
    ups = c.table("upgrade", {"NAME_TAG": "str", "DESCRIPTION": "str", "IMG_PATH": "str", "ID": "i32", "UNIT": "i32",
                              "VALUE_FOR_GRADE": "i32", "MAX_VALUE": "i32", "CURRENCY": "i32", "BUY_PRICE": "u64",
                              "INFLATION": "float"})
    trophies = c.table("trophy", dict({"NAME_TAG": "str", "DESCRIPTION": "str", "ID": "i32"},
                                      **{"GOAL_%d" % g: "u64" for g in range(1, 6)}))
    daily = c.table("daily_reward", {"Reward_ID": "i32", "VALUE": "i32"})
    intro = c.table("intro", {"ID": "i32", "Step": "i32", "Type": "i32", "Character": "i32", "Name": "str",
                              "Description": "str", "Action": "str"})
    check_lands(c, lands)
    by_kiosk = check_products(c, products)
    check_upgrades(c, ups)
    check_balance(c, by_kiosk, ups)
    check_trophies(c, trophies)
    check_daily(c, daily)
    check_intro(c, intro)

    keys = list(CODE_KEYS)
    keys += ["Tuto_%d" % i for i in range(31)]
    keys += ["Hero_Review_%d_%d" % (t, i) for t in range(6) for i in range(1, 7)]
    keys += ["Employee_Skill_%d" % i for i in range(3)]
    for r in lands:
        keys += [r.get("NAME_TAG", ""), "%s_Des" % r.get("NAME_TAG", "")]
    keys += [r.get("NAME_TAG", "") for r in products]
    for r in ups + trophies:
        keys += [r.get("NAME_TAG", ""), r.get("DESCRIPTION", "")]
    keys += [r.get(f, "") for r in intro if r.get("Type") == 1 for f in ("Name", "Description")]
    keys += keys_in_project(data)
    lang_doc, _ = c.read("language")
    names_doc, _ = c.read("names")
    lang = check_language(c, lang_doc, names_doc, keys)

    # what the fighting code assumes of the archery goods: crossbows are named as crossbows
    for r in by_kiosk.get(3, []):
        en = lang.get(r.get("NAME_TAG"), {}).get("EN", "") if isinstance(lang.get(r.get("NAME_TAG")), dict) else ""
        xbow = re.search(r"crossbow|arbalest", en, re.I) is not None
        c.check(xbow == (r.get("ID") in CROSSBOW_IDS),
                "product %s (%s): crossbow ids 63, 73, 77, 80, 205 and only they are crossbows" % (r.get("ID"), en))
    check_readme(c, by_kiosk, ups)
    return c


def glyphs(data):
    """Every distinct character the texts use, for checking or subsetting the fonts."""
    chars = set()
    for name in ("language", "names"):
        with open(os.path.join(data, name + ".json"), encoding="utf-8") as f:
            for entry in json.load(f)["LANGUAGE"].values():
                for text in entry.values():
                    chars.update(text)
    return "".join(sorted(ch for ch in chars if ch not in "\n"))


def main(argv):
    if "--glyphs" in argv:
        argv = [a for a in argv if a != "--glyphs"]
        print(glyphs(argv[1] if len(argv) > 1 else DEFAULT_DATA))
        return 0
    data = argv[1] if len(argv) > 1 else DEFAULT_DATA
    c = run(data)
    for f in c.failed:
        print("FAIL:", f)
    print("data checks: %d passed, %d failed" % (c.passed, len(c.failed)))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
