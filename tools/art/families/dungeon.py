"""The dungeon page: expedition card frame, scrolling cave background (repeats every 320 units), monsters, chests,
the trap chest and its spear, campfire frames, music notes, held feeds, feed icons and buttons, gift boxes that fly."""
import math

import shapes
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, group, tf, f, col, blob, hash01)

FAM = "dungeon"
REPEAT = 320


def card_frame():
    w, h = 330, 150
    d = Doc("card_frame", w, h)
    d.add(d.toon(rrect(2, 2, w - 4, h - 4, 18), "#4a3646", sh=4, hl=2))
    i = d.uid()
    d.defs.append('<mask id="%s"><rect width="%d" height="%d" fill="#fff"/><path d="%s" fill="#000"/></mask>'
                  % (i, w, h, rrect(12, 12, w - 24, h - 24, 10)))
    d.add('<g mask="url(#%s)">%s</g>' % (i, d.toon(rrect(2, 2, w - 4, h - 4, 18), "#8c6a5a", sh=4, hl=2)))
    d.add(d.flat(rrect(12, 12, w - 24, h - 24, 10), "none", ow=DETAIL * 1.5))
    for x, y in ((12, 12), (w - 12, 12), (12, h - 12), (w - 12, h - 12)):
        d.add(d.toon(ellipse(x, y, 7), P["gold"], sh=1.5, hl=0.8))
    d.slice = (24, 24, 24, 24)
    return d


def card_bg():
    """Three repeats of a 320-wide cave tile, so a card 330 wide can scroll by one repeat and never show an edge."""
    w, h = REPEAT * 3, 150
    d = Doc("dungeon_bg", w, h)
    d.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, d.lingrad([(0, "#3a2f4a"), (1, "#5a4a6a")])))
    for rep in range(3):
        ox = rep * REPEAT
        for k in range(5):   # back rocks
            x = ox + k * 64 + 20
            d.add(d.toon(blob(x, 30 + 20 * hash01("r", k), 40, 26, 8, 0.2, k), "#4f4262", sh=4, hl=1, ow=DETAIL * 1.2))
        for k in range(2):   # torches on the wall
            x = ox + 80 + k * 160
            d.add(d.toon(rrect(x - 3, 56, 6, 22, 2), P["wood_dark"], sh=1, hl=0, ow=DETAIL))
            d.add(d.toon(smooth([(x - 8, 58), (x, 36), (x + 8, 58)], True, 0.6), P["orange"], sh=1, hl=0, ow=DETAIL))
            d.add(d.glow(x, 48, 34, P["yellow"], 0.35))
        d.add(d.flat(rrect(ox, 112, REPEAT, 40), "#6a5a4a", ow=0))
        for k in range(8):
            x = ox + k * 40 + 8
            d.add(d.toon(rrect(x, 112, 36, 14, 4), "#7a6a5a", sh=2, hl=1, ow=DETAIL))
        d.add(line([(ox, 112), (ox + REPEAT, 112)], INK, DETAIL * 1.5))
        for k in range(3):   # stalactites
            x = ox + 40 + k * 110
            d.add(d.toon(poly([(x - 12, 0), (x, 24 + 10 * (k % 2)), (x + 12, 0)]), "#5f5075", sh=2, hl=1, ow=DETAIL * 1.2))
    return d


MONSTERS = [("slime", P["green"]), ("bat", P["purple"]), ("skeleton", "#efe8dc"), ("goblin", "#7fbf5a"),
            ("mushroom", P["red"]), ("ghost", "#dfe8ff"), ("golem", P["stone"]), ("dragon", P["orange"])]


def monster(kind, c):
    s = 100
    d = Doc("monster_" + kind, s, s)
    d.pivot = (0.5, 0.0)
    cx = 50
    eyes = lambda y, g=0: group([d.toon(ellipse(cx - 12 - g, y, 7, 8), "#ffffff", sh=1, hl=0, ow=DETAIL),
                                 d.toon(ellipse(cx + 10 + g, y, 7, 8), "#ffffff", sh=1, hl=0, ow=DETAIL),
                                 dot(cx - 14 - g, y + 1, 3.2, INK), dot(cx + 8 + g, y + 1, 3.2, INK)])
    d.add(d.flat(ellipse(cx, 94, 30, 5), P["shadow"], ow=0, opacity=0.2))
    if kind == "slime":
        d.add(d.toon(smooth([(14, 92), (20, 60), (cx, 34), (80, 60), (86, 92)], True, 0.7), c, sh=7, hl=3))
        d.add(eyes(64))
        d.add(curve("M40 78 q10 6 20 0", INK, 2.5))
    elif kind == "bat":
        for sgn in (-1, 1):
            d.add(d.toon(poly([(cx, 50), (cx + sgn * 46, 30), (cx + sgn * 40, 56), (cx + sgn * 30, 50), (cx + sgn * 24, 64)]), c, sh=3, hl=1))
        d.add(d.toon(ellipse(cx, 56, 20, 18), darker(c, 0.1), sh=4, hl=2))
        d.add(d.toon(poly([(cx - 14, 42), (cx - 10, 28), (cx - 4, 40)]), c, sh=1, hl=0))
        d.add(d.toon(poly([(cx + 14, 42), (cx + 10, 28), (cx + 4, 40)]), c, sh=1, hl=0))
        d.add(eyes(54, -4))
        d.add(d.flat(poly([(cx - 6, 66), (cx - 3, 72), (cx, 66)]), "#ffffff", ow=DETAIL))
    elif kind == "skeleton":
        d.add(d.toon(rrect(cx - 14, 56, 28, 30, 8), c, sh=3, hl=1))
        for y in (64, 72, 80):
            d.add(line([(cx - 12, y), (cx + 12, y)], darker(c, 0.4), 2))
        d.add(d.toon(ellipse(cx, 38, 22, 20), c, sh=4, hl=2))
        d.add(d.flat(ellipse(cx - 8, 38, 6, 7), INK, ow=0))
        d.add(d.flat(ellipse(cx + 8, 38, 6, 7), INK, ow=0))
        d.add(dot(cx - 8, 38, 2, P["red"]))
        d.add(dot(cx + 8, 38, 2, P["red"]))
        d.add(d.toon(rrect(cx + 20, 44, 6, 44, 2), P["iron"], sh=1, hl=0))
    elif kind == "goblin":
        d.add(d.toon(rrect(cx - 18, 58, 36, 32, 10), P["brown"], sh=3, hl=1))
        d.add(d.toon(ellipse(cx, 44, 24, 20), c, sh=4, hl=2))
        d.add(d.toon(poly([(cx - 22, 40), (cx - 42, 30), (cx - 24, 50)]), c, sh=1, hl=0))
        d.add(d.toon(poly([(cx + 22, 40), (cx + 42, 30), (cx + 24, 50)]), c, sh=1, hl=0))
        d.add(eyes(42, -2))
        d.add(curve("M40 54 l4 4 l4 -4 l4 4 l4 -4 l4 4", INK, 2))
        d.add(d.toon(rrect(cx - 40, 56, 8, 34, 3), P["wood"], sh=1, hl=0))
    elif kind == "mushroom":
        d.add(d.toon(rrect(cx - 16, 58, 32, 34, 10), P["cream"], sh=3, hl=1))
        d.add(d.toon("M%s 62 a38 30 0 0 1 76 0 z" % f(cx - 38), c, sh=5, hl=2))
        for x, y, r in ((cx - 18, 44, 6), (cx + 12, 38, 7), (cx + 26, 54, 4)):
            d.add(d.flat(ellipse(x, y, r), "#ffffff", ow=DETAIL))
        d.add(eyes(74, -4))
    elif kind == "ghost":
        d.add(d.toon(smooth([(22, 90), (22, 50), (cx, 20), (78, 50), (78, 90), (68, 82), (58, 92), (48, 82), (38, 92), (28, 82)], True, 0.5),
                     c, sh=5, hl=2, opacity=0.92))
        d.add(d.flat(ellipse(cx - 10, 50, 5, 7), INK, ow=0))
        d.add(d.flat(ellipse(cx + 10, 50, 5, 7), INK, ow=0))
        d.add(d.flat(ellipse(cx, 66, 6, 5), INK, ow=0))
    elif kind == "golem":
        d.add(d.toon(rrect(cx - 30, 40, 60, 52, 10), c, sh=6, hl=2))
        d.add(d.toon(rrect(cx - 20, 16, 40, 30, 8), lighter(c, 0.1), sh=4, hl=2))
        d.add(d.flat(rrect(cx - 12, 26, 8, 6, 2), P["gem"], ow=DETAIL))
        d.add(d.flat(rrect(cx + 4, 26, 8, 6, 2), P["gem"], ow=DETAIL))
        d.add(d.glow(cx, 29, 20, P["gem"], 0.4))
        for x, y in ((cx - 14, 60), (cx + 10, 72)):
            d.add(line([(x, y), (x + 8, y + 6), (x + 4, y + 12)], darker(c, 0.4), 2))
    else:  # little dragon
        d.add(d.toon(smooth([(20, 88), (24, 56), (cx, 46), (76, 60), (82, 88)], True, 0.6), c, sh=5, hl=2))
        d.add(d.toon(poly([(cx - 30, 56), (cx - 46, 34), (cx - 22, 48)]), P["red"], sh=1, hl=0))
        d.add(d.toon(ellipse(cx + 10, 44, 24, 20), c, sh=4, hl=2))
        d.add(d.flat(ellipse(cx + 10, 56, 14, 7), P["yellow"], ow=DETAIL))
        d.add(d.toon(poly([(cx, 28), (cx + 4, 14), (cx + 10, 26)]), P["cream"], sh=0.5, hl=0))
        d.add(d.toon(poly([(cx + 16, 28), (cx + 22, 14), (cx + 26, 28)]), P["cream"], sh=0.5, hl=0))
        d.add(eyes(42, -2))
    return d


def chest(name, open_, trap=False):
    s = 100
    d = Doc(name, s, s)
    d.pivot = (0.5, 0.0)
    body = "#9a5a2a" if not trap else "#6a4a6a"
    band = P["gold"] if not trap else P["iron"]
    d.add(d.flat(ellipse(50, 94, 34, 5), P["shadow"], ow=0, opacity=0.2))
    d.add(d.toon(rrect(16, 50, 68, 42, 6), body, sh=5, hl=2))
    d.add(d.flat(rrect(16, 66, 68, 8), band, ow=DETAIL))
    if open_:
        d.add(d.flat(rrect(20, 44, 60, 12, 4), "#3a2a33", ow=DETAIL))
        if not trap:
            d.add(d.glow(50, 40, 40, P["yellow"], 0.6))
            for k in range(5):
                d.add(shapes.coin(d, 30 + k * 10, 46 - (k % 2) * 5, 7))
            d.add(d.toon("M16 48 v-26 a34 16 0 0 1 68 0 v26 z", lighter(body, 0.1), sh=4, hl=2, transform=tf(0, -18, -14, ox=16, oy=48)))
        else:
            # a fake box: teeth and a tongue
            for k in range(6):
                d.add(d.flat(poly([(22 + k * 10, 46), (27 + k * 10, 56), (32 + k * 10, 46)]), "#ffffff", ow=DETAIL))
            d.add(d.toon("M16 48 v-26 a34 16 0 0 1 68 0 v26 z", lighter(body, 0.1), sh=4, hl=2, transform=tf(0, -14, -22, ox=16, oy=48)))
            d.add(dot(38, 26, 5, P["yellow"]))
            d.add(dot(58, 24, 5, P["yellow"]))
            d.add(dot(38, 26, 2, INK))
            d.add(dot(58, 24, 2, INK))
    else:
        d.add(d.toon("M16 52 v-20 a34 16 0 0 1 68 0 v20 z", lighter(body, 0.1), sh=4, hl=2))
        d.add(d.flat(rrect(16, 44, 68, 6), band, ow=DETAIL))
        d.add(d.toon(rrect(44, 46, 12, 14, 3), band, sh=1, hl=0.5))
    d.add(d.toon(rrect(44, 58, 12, 12, 3), band, sh=1, hl=0.5) if not open_ else "")
    return d


def spear():
    d = Doc("spear", 40, 130)
    d.pivot = (0.5, 0.0)
    d.add(d.toon(rrect(16, 40, 8, 88, 3), P["wood_dark"], sh=1.5, hl=0.5))
    d.add(d.toon(poly([(20, 2), (31, 38), (20, 46), (9, 38)]), P["iron"], sh=2, hl=1))
    d.add(d.toon(rrect(12, 42, 16, 6, 2), P["red"], sh=1, hl=0, ow=DETAIL))
    return d


def hit_burst(name, color):
    s = 80
    d = Doc(name, s, s)
    d.add(d.toon(star(40, 40, 36, 16, 8), color, sh=3, hl=1.5))
    d.add(d.flat(star(40, 40, 20, 9, 8), "#ffffff", ow=0))
    return d


def campfire_frame(k):
    w, h = 80, 90
    d = Doc("fire_%d" % k, w, h)
    d.pivot = (0.5, 0.1)
    d.add(d.glow(40, 50, 40, P["yellow"], 0.5))
    for a, c in ((-20, P["wood_dark"]), (20, P["wood"])):
        d.add(d.toon(rrect(14, 72, 52, 10, 4), c, sh=2, hl=1, transform=tf(rot=a, ox=40, oy=77)))
    sway = [0, 4, -3, 2][k]
    hgt = [0, 6, 2, 8][k]
    d.add(d.toon(smooth([(20, 74), (24 + sway, 40 - hgt), (40 + sway, 12 - hgt), (52, 36), (60, 74)], True, 0.6), P["orange"], sh=3, hl=1))
    d.add(d.toon(smooth([(30, 74), (34 - sway, 50), (42 - sway, 32 - hgt / 2), (50, 52), (52, 74)], True, 0.6), P["yellow"], sh=1, hl=0,
                 ow=DETAIL))
    return d


def held(name, kind):
    d = Doc(name, 44, 44)
    if kind == "meat":
        d.add(shapes.meat(d, 22, 22, 17))
    elif kind == "coffee":
        d.add(shapes.coffee(d, 22, 24, 16))
    else:  # a lantern for waiting in the dark
        d.add(d.glow(22, 26, 20, P["yellow"], 0.6))
        d.add(curve("M14 12 q8 -10 16 0", INK, 2.2))
        d.add(d.toon(rrect(12, 12, 20, 6, 2), P["stone_dark"], sh=1, hl=0, ow=DETAIL))
        d.add(d.toon(rrect(13, 17, 18, 20, 5), P["yellow"], sh=2, hl=1))
        d.add(line([(22, 17), (22, 37)], darker(P["yellow"], 0.4), DETAIL))
        d.add(d.toon(rrect(11, 36, 22, 5, 2), P["stone_dark"], sh=1, hl=0, ow=DETAIL))
    return d


def feed_button(name, draw, color):
    s = 96
    d = Doc(name, s, s)
    d.add(d.toon(rrect(4, 4, s - 8, s - 12, 20), color, sh=4, hl=2))
    d.add(d.toon(rrect(12, 10, s - 24, s - 30, 14), lighter(color, 0.55), sh=2, hl=1, ow=DETAIL))
    d.add(draw(d, s / 2, s / 2 - 6, 24))
    d.slice = None
    return d


def flybox(name, part, gold):
    w, h = 100, 100
    d = Doc(name, w, h)
    body, ribbon = (P["gold"], P["red"]) if gold else (P["red"], P["yellow"])
    if part == "top":
        d.add(shapes.gift_box(d, 50, 62, 40, body, ribbon, top_only=True))
    else:
        d.add(shapes.gift_box(d, 50, 62, 40, body, ribbon, bottom_only=True))
    return d


def trail_star():
    d = Doc("trail_star", 32, 32)
    d.add(d.toon(star(16, 16, 15, 6.5), P["yellow"], sh=1.5, hl=0.8, ow=DETAIL))
    return d


def honor_mark():
    d = Doc("honor_mark", 96, 60)
    d.add(d.toon(rrect(4, 8, 88, 44, 22), P["honor"], sh=3, hl=1.5))
    d.add(shapes.honor(d, 28, 30, 15))
    d.add('<text x="66" y="40" font-family="DejaVu Sans" font-weight="bold" font-size="24" fill="#ffffff" stroke="%s" '
          'stroke-width="4" paint-order="stroke" text-anchor="middle">+</text>' % INK)
    return d


def page_bg():
    w, h = 720, 900
    d = Doc("dungeon_page_bg", w, h)
    d.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, d.lingrad([(0, "#2a2238"), (1, "#4a3a5a")])))
    for k in range(14):
        x, y = hash01("pb", k) * w, hash01("pby", k) * h
        d.add(d.toon(blob(x, y, 60, 40, 8, 0.25, k), "#3a2f4a", sh=6, hl=1, ow=DETAIL * 1.2))
    for k in range(20):
        d.add(dot(hash01("gem", k) * w, hash01("gemy", k) * h, 2.5, [P["gem"], P["purple"], P["pink"]][k % 3], 0.8))
    d.slice = None
    return d


def build(reg):
    reg.image("Images/Dungeon/card_frame", card_frame(), FAM)
    reg.image("Images/Dungeon/dungeon_bg", card_bg(), FAM)
    reg.image("Images/Dungeon/dungeon_page_bg", page_bg(), FAM)
    for k, (kind, c) in enumerate(MONSTERS):
        reg.image("Images/Dungeon/monster_%d" % k, monster(kind, c), FAM)
    reg.image("Images/Dungeon/chest_closed", chest("chest_closed", False), FAM)
    reg.image("Images/Dungeon/chest_open", chest("chest_open", True), FAM)
    reg.image("Images/Dungeon/trap_closed", chest("trap_closed", False, True), FAM)
    reg.image("Images/Dungeon/trap_open", chest("trap_open", True, True), FAM)
    reg.image("Images/Dungeon/spear", spear(), FAM)
    reg.image("Images/Dungeon/trap_hit", hit_burst("trap_hit", P["red"]), FAM)
    reg.image("Images/Dungeon/monster_hit", hit_burst("monster_hit", P["yellow"]), FAM)
    reg.image("Images/Dungeon/treasure_star", icon_star(), FAM)
    reg.sheet("Sprite/Dungeon/Campfire", [campfire_frame(k) for k in range(4)], FAM)
    reg.image("Images/Dungeon/campfire", campfire_frame(0), FAM)
    for k in range(2):
        d = Doc("music_note_%d" % k, 48, 48)
        d.add(shapes.music_note(d, 24, 24, 18, [P["purple"], P["pink"]][k], double=k == 1))
        reg.image("Images/Dungeon/music_note_%d" % k, d, FAM)
    reg.image("Images/Dungeon/dungeon_img07", held("dungeon_img07", "coffee"), FAM)
    reg.image("Images/Dungeon/dungeon_img08", held("dungeon_img08", "meat"), FAM)
    reg.image("Images/Dungeon/dungeon_img09", held("dungeon_img09", "lantern"), FAM)
    for k, (name, draw, c) in enumerate((("meat", shapes.meat, P["red"]), ("coffee", shapes.coffee, P["brown"]),
                                         ("conch", shapes.conch, P["pink"]), ("book", shapes.book, P["blue"]))):
        d = Doc("feed_" + name, 64, 64)
        d.add(draw(d, 32, 32, 26))
        reg.image("Images/Dungeon/feed_" + name, d, FAM)
        reg.image("Images/Dungeon/feed_btn_" + name, feed_button("feed_btn_" + name, draw, c), FAM)
    reg.image("Images/Dungeon/feeding_bubble", feeding_bubble(), FAM)
    reg.image("Images/Dungeon/honor_mark", honor_mark(), FAM)
    for gold in (False, True):
        t = "gold" if gold else "normal"
        reg.image("Images/FlyBox/flybox_top_" + t, flybox("flybox_top_" + t, "top", gold), FAM)
        reg.image("Images/FlyBox/flybox_bottom_" + t, flybox("flybox_bottom_" + t, "bottom", gold), FAM)
    reg.image("Images/FlyBox/trail_star", trail_star(), FAM)


def icon_star():
    d = Doc("treasure_star", 48, 48)
    d.add(sparkle(24, 24, 22, P["yellow"]))
    d.add(sparkle(24, 24, 12, "#ffffff"))
    return d


def feeding_bubble():
    d = Doc("feeding_bubble", 80, 80)
    d.add(shapes.speech_bubble(d, 40, 34, 33, 29))
    d.pivot = (0.5, 0.0)
    return d
