"""Market buildings: six kiosks and the info center (base, four decoration tiers, work stations), the storage
yard's four looks and eight box stacks, the dungeon entrance, the empty lot and the trophy steps."""
import math

import shapes
from families import products
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, group, tf, f, col, blob, hash01, load_params, rounded_star)

FAM = "buildings"
B = load_params("buildings.json")
W, H = B["size"]
CT = B["counter_top"]


def planks(d, x, y, w, h, color, step=22, vertical=True):
    out = [d.toon(rrect(x, y, w, h, 6), color, sh=5, hl=2)]
    cid = d.clip(rrect(x, y, w, h, 6))
    ls = []
    if vertical:
        for k in range(1, int(w // step) + 1):
            ls.append(line([(x + k * step, y + 3), (x + k * step, y + h - 3)], darker(color, 0.35), DETAIL))
    else:
        for k in range(1, int(h // step) + 1):
            ls.append(line([(x + 3, y + k * step), (x + w - 3, y + k * step)], darker(color, 0.35), DETAIL))
    out.append('<g clip-path="url(#%s)">%s</g>' % (cid, "".join(ls)))
    return group(out)


def awning(d, x, y, w, h, c1, c2, n=8):
    out = []
    sw = w / n
    for k in range(n):
        c = c1 if k % 2 == 0 else c2
        out.append(d.toon("M%s %s h%s v%s a%s %s 0 0 1 %s 0 z" % (f(x + k * sw), f(y), f(sw), f(h), f(sw / 2), f(sw / 2.4),
                                                                 f(-sw)), c, sh=3, hl=1.5, ow=OUTLINE * 0.8))
    out.append(d.toon(rrect(x - 6, y - 10, w + 12, 14, 6), darker(c1, 0.2), sh=3, hl=1.5))
    return group(out)


def emblem(d, kind, cx, cy, r):
    if kind == "sword":
        return group([products.sword(d, 12, r * 1.1)], tf(cx, cy + r * 0.2, 45, sx=0.9))
    if kind == "armor":
        return shield(d, cx, cy, r * 0.8, P["blue"])
    if kind == "bow":
        return group([products.bow(d, 9, r * 1.6)], tf(cx, cy, 30))
    if kind == "dish":
        return products.dish(d, 10, cx, cy + r * 0.1, r * 0.75)
    if kind == "potion":
        return products.potion(d, 7, cx, cy - r * 0.05, r * 0.85)
    if kind == "icecream":
        return products.icecream(d, 8, cx, cy + r * 0.15, r * 0.8)
    return shapes.ticket(d, cx, cy, r * 0.75, P["yellow"], mark="star")


def shield(d, cx, cy, r, c):
    p = "M%s %s h%s v%s q0 %s %s %s q%s %s %s %s z" % (f(cx - r), f(cy - r), f(2 * r), f(r * 0.9), f(r * 0.8), f(-r), f(r * 1.2),
                                                     f(-r), f(-r * 0.4), f(-r), f(-r * 1.2))
    return group([d.toon(p, c, sh=r * 0.12, hl=r * 0.06), d.flat(rrect(cx - r * 0.14, cy - r * 0.9, r * 0.28, r * 1.9), P["gold"],
                                                               ow=DETAIL),
                  d.flat(rrect(cx - r * 0.9, cy - r * 0.3, r * 1.8, r * 0.28), P["gold"], ow=DETAIL)])


def sign(d, k, cx, cy, r, gold=False):
    out = [d.toon(ellipse(cx, cy, r + 8), P["gold"] if gold else P["wood_dark"], sh=4, hl=2),
           d.toon(ellipse(cx, cy, r), P["cream"], sh=3, hl=1.5, ow=DETAIL)]
    out.append(emblem(d, k["emblem"], cx, cy, r * 0.8))
    return group(out)


def base(k):
    d = Doc(k["name"] + "_base", W, H)
    d.pivot = (0.5, 0.0)
    cx = W / 2
    aw, roof, wall = k["awning"], k["roof"], k["wall"]
    d.add(d.flat(ellipse(cx, H - 18, 200, 16), P["shadow"], ow=0, opacity=0.18))
    # back wall and shelves
    d.add(planks(d, 62, 150, W - 124, 250, wall))
    for y in (200, 252):
        d.add(d.toon(rrect(80, y, W - 160, 10, 3), darker(wall, 0.3), sh=2, hl=1))
    # posts
    for x in (52, W - 72):
        d.add(d.toon(rrect(x, 120, 20, 300, 6), P["wood_dark"], sh=4, hl=2))
    # roof
    d.add(d.toon(poly([(26, 126), (cx, 34), (W - 26, 126)]), roof, sh=8, hl=3))
    d.add(d.toon(poly([(cx - 150, 120), (cx, 58), (cx + 150, 120)]), lighter(roof, 0.15), sh=5, hl=2, ow=DETAIL * 1.4))
    d.add(awning(d, 30, 128, W - 60, 44, aw, k["stripe"]))
    # counter
    d.add(planks(d, 36, CT, W - 72, H - 46 - CT, P["wood"], 30, vertical=True))
    d.add(d.toon(rrect(28, CT - 16, W - 56, 22, 8), P["wood_light"], sh=4, hl=2))
    d.add(d.flat(rrect(40, CT + 36, W - 80, 10, 3), darker(aw, 0.1), ow=DETAIL))
    d.add(topper(d, k))
    # sign on the roof
    d.add(sign(d, k, cx, 96, 30))
    return d


def topper(d, k):
    """What sits on each roof, so the buildings differ at a glance."""
    e = k["emblem"]
    out = []
    if e == "sword":      # a forge chimney with smoke
        out.append(d.toon(rrect(300, 30, 36, 70, 4), P["stone"], sh=3, hl=1))
        out.append(d.toon(rrect(294, 24, 48, 14, 4), P["stone_dark"], sh=2, hl=1))
        for j in range(3):
            out.append(d.toon(ellipse(318 + j * 12, 12 - j * 6, 10 + j * 3, 8 + j * 2), "#e8e4ee", sh=2, hl=0, ow=DETAIL,
                              opacity=0.9 - j * 0.2))
    elif e == "armor":    # crossed spears behind the sign
        for a in (-35, 35):
            out.append(group([d.toon(rrect(-3, -70, 6, 140, 3), P["wood_dark"], sh=1, hl=0),
                              d.toon(poly([(0, -86), (8, -66), (-8, -66)]), P["iron"], sh=1, hl=0.5)],
                             tf(W / 2, 96, a)))
    elif e == "bow":      # a target on the roof's side
        for r, c in ((26, P["cream"]), (18, P["red"]), (10, P["cream"]), (4, P["red"])):
            out.append(d.toon(ellipse(340, 70, r), c, sh=2 if r == 26 else 0, hl=0, ow=OUTLINE if r == 26 else DETAIL))
        out.append(line([(312, 60), (336, 68)], P["wood"], 3))
    elif e == "dish":     # a stove pipe with steam
        out.append(d.toon(rrect(96, 30, 26, 70, 4), P["iron"], sh=3, hl=1))
        for j in range(3):
            out.append(curve("M%s %s q8 -8 0 -16 q-8 -8 0 -16" % (f(104 + j * 8), f(26 - j * 4)), "#ffffff", 3, 0.8))
    elif e == "potion":   # an onion dome with a star
        out.append(d.toon(smooth([(W / 2 - 46, 66), (W / 2 - 40, 30), (W / 2, 0), (W / 2 + 40, 30), (W / 2 + 46, 66)], True, 0.6),
                          k["roof"], sh=6, hl=2))
        out.append(d.toon(star(W / 2, 2, 12, 5), P["yellow"], sh=1, hl=0))
    elif e == "icecream":  # a giant cone on the roof
        out.append(group([d.toon(poly([(-18, 0), (18, 0), (0, 44)]), "#e8b46a", sh=3, hl=1),
                          d.toon(ellipse(0, -8, 22, 18), P["pink"], sh=3, hl=1.5),
                          d.toon(ellipse(4, -28, 16, 13), P["cream"], sh=2, hl=1),
                          d.toon(ellipse(4, -44, 6), P["red"], sh=1, hl=0.5)], tf(336, 54, 12)))
    else:                 # the info center: a clock and a flag
        out.append(d.toon(rrect(W / 2 - 3, 0, 6, 40, 2), P["wood_dark"], sh=1, hl=0))
        out.append(d.toon(poly([(W / 2 + 3, 2), (W / 2 + 40, 10), (W / 2 + 3, 20)]), P["red"], sh=2, hl=1))
        out.append(shapes.clock(d, 330, 70, 22))
    return group(out)


def tier(k, t):
    """Decorations of one building tier; each tier's picture carries every decoration up to it."""
    d = Doc("%s_tier_%d" % (k["name"], t), W, H)
    d.pivot = (0.5, 0.0)
    cx = W / 2
    aw = k["awning"]
    out = []
    # tier 0: a crate and a lamp
    out.append(shapes.crate(d, 58, H - 64, 20, P["wood"]))
    out.append(d.toon(rrect(W - 50, CT - 90, 6, 80, 2), P["stone_dark"], sh=1, hl=0))
    out.append(d.toon(rrect(W - 62, CT - 112, 30, 26, 6), P["yellow"], sh=3, hl=1.5))
    if t >= 1:  # bunting and flower pots
        pts = []
        for j in range(9):
            x = 40 + j * (W - 80) / 8
            y = 186 + 10 * math.sin(j * math.pi / 8 * 8) * 0
            pts.append((x, 186 + (16 if j % 2 else 0)))
        out.append(curve("M40 184 Q%s 214 %s 184" % (f(cx), f(W - 40)), INK, 2))
        for j in range(1, 9):
            x = 40 + j * (W - 80) / 9
            y = 184 + 30 * (1 - ((x - cx) / (cx - 40)) ** 2) * 0.5
            c = [aw, P["yellow"], k["stripe"], P["blue"]][j % 4]
            out.append(d.toon(poly([(x - 10, y), (x + 10, y), (x, y + 22)]), c, sh=2, hl=0, ow=DETAIL * 1.2))
        for x in (20, W - 20):
            out.append(d.toon(poly([(x - 16, H - 76), (x + 16, H - 76), (x + 12, H - 46), (x - 12, H - 46)]), P["bronze"], sh=3, hl=1))
            for j in range(3):
                out.append(d.toon(blob(x - 10 + j * 10, H - 86 - (j % 2) * 8, 10, 9, 7, 0.15, j + x), P["green"], sh=2, hl=1))
                out.append(dot(x - 10 + j * 10, H - 90 - (j % 2) * 8, 4, [P["pink"], P["yellow"], P["red"]][j]))
    if t >= 2:  # lanterns, a golden sign rim, a side shelf of goods
        for x in (120, W - 120):
            out.append(line([(x, 172), (x, 196)], INK, 2))
            out.append(d.toon(ellipse(x, 212, 14, 18), P["red"], sh=3, hl=1.5))
            out.append(d.flat(rrect(x - 9, 193, 18, 5, 2), P["gold"], ow=DETAIL))
            out.append(d.flat(rrect(x - 9, 226, 18, 5, 2), P["gold"], ow=DETAIL))
            out.append(d.glow(x, 212, 34, P["yellow"], 0.45))
        out.append(sign(d, k, cx, 96, 30, gold=True))
        out.append(d.toon(rrect(W - 34, H - 150, 34, 104, 4), P["wood_dark"], sh=3, hl=1))
        for j in range(3):
            out.append(emblem(d, k["emblem"], W - 17, H - 134 + j * 32, 11))
    if t >= 3:  # banners on the posts, a crest on the roof, sparkles
        for x, s in ((62, -1), (W - 62, 1)):
            out.append(d.toon(rrect(x - 3, 20, 6, 110, 3), P["gold"], sh=1, hl=0.5))
            out.append(d.toon(poly([(x, 28), (x + s * 46, 34), (x + s * 40, 58), (x + s * 46, 82), (x, 76)]), aw, sh=3, hl=1.5))
            out.append(d.toon(star(x + s * 22, 55, 9, 4), P["yellow"], sh=1, hl=0, ow=DETAIL))
        out.append(d.toon(rounded_star(cx, 28, 24, 12, 6), P["gold"], sh=3, hl=1.5))
        out.append(shapes.gem(d, cx, 28, 10, P["gem"]))
        out.append(d.glow(cx, 28, 60, P["yellow"], 0.4))
        for x, y, r in ((90, 60, 9), (W - 96, 70, 8), (cx - 120, 140, 6), (cx + 130, 136, 7), (30, 250, 6)):
            out.append(sparkle(x, y, r))
        out.append(d.toon(rrect(cx - 130, H - 40, 260, 14, 6), P["red"], sh=2, hl=1))
    d.add(group(out))
    return d


def station(name):
    s = 120
    d = Doc(name, s, s)
    d.pivot = (0.5, 0.0)
    c = s / 2
    if name == "anvil":
        d.add(d.toon(rrect(c - 14, 70, 28, 34, 4), P["stone_dark"], sh=3, hl=1))
        d.add(d.toon(poly([(c - 50, 46), (c + 30, 46), (c + 52, 54), (c + 30, 70), (c - 36, 70)]), "#6f7285", sh=5, hl=2))
        d.add(d.toon(rrect(c - 30, 100, 60, 14, 4), P["wood_dark"], sh=2, hl=1))
    elif name == "armor_stand":
        d.add(d.toon(rrect(c - 4, 50, 8, 60, 2), P["wood"], sh=1, hl=0))
        d.add(d.toon(rrect(c - 26, 104, 52, 10, 4), P["wood_dark"], sh=2, hl=1))
        d.add(shield(d, c, 56, 26, P["steel"]))
    elif name == "target":
        d.add(d.toon(rrect(c - 4, 70, 8, 44, 2), P["wood"], sh=1, hl=0))
        for r, cc in ((40, P["cream"]), (30, P["red"]), (20, P["cream"]), (10, P["red"])):
            d.add(d.toon(ellipse(c, 56, r), cc, sh=3 if r == 40 else 0, hl=1 if r == 40 else 0, ow=OUTLINE if r == 40 else DETAIL))
    elif name == "stove":
        d.add(d.toon(rrect(c - 44, 56, 88, 58, 8), P["stone"], sh=5, hl=2))
        d.add(d.toon(rrect(c - 22, 78, 44, 28, 8), "#3a2a33", sh=0, hl=0, light=False))
        d.add(d.flat(ellipse(c, 96, 14, 8), P["orange"], ow=0))
        d.add(d.toon("M%s 56 a30 22 0 0 1 60 0 z" % f(c - 30), "#6f7285", sh=4, hl=2))
    elif name == "cauldron":
        d.add(d.toon(ellipse(c, 80, 44, 34), "#4a3646", sh=6, hl=2))
        d.add(d.flat(ellipse(c, 56, 40, 10), P["green"], ow=DETAIL))
        for j in range(3):
            d.add(d.flat(ellipse(c - 18 + j * 18, 50 - j % 2 * 6, 6), lighter(P["green"], 0.4), ow=DETAIL))
        d.add(d.flat(ellipse(c, 112, 30, 6), P["orange"], ow=0, opacity=0.8))
    elif name == "freezer":
        d.add(d.toon(rrect(c - 48, 50, 96, 64, 10), P["sky_light"], sh=5, hl=2))
        d.add(d.flat(rrect(c - 40, 58, 80, 20, 6), P["sky"], ow=DETAIL))
        for j in range(3):
            d.add(d.toon(ellipse(c - 24 + j * 24, 60, 11, 8), [P["pink"], P["cream"], P["brown"]][j], sh=2, hl=1, ow=DETAIL))
    else:  # ticket desk
        d.add(d.toon(rrect(c - 50, 60, 100, 54, 6), P["wood"], sh=4, hl=2))
        d.add(d.toon(rrect(c - 40, 46, 80, 16, 4), P["cream"], sh=2, hl=1))
        d.add(shapes.ticket(d, c, 86, 18, P["teal"], mark="star"))
    return d


def storage(t):
    d = Doc("storage_yard_%d" % t, W, H)
    d.pivot = (0.5, 0.0)
    cx = W / 2
    d.add(d.flat(ellipse(cx, H - 18, 210, 16), P["shadow"], ow=0, opacity=0.18))
    if t >= 1:  # a shed / warehouse behind
        ww = [0, 260, 340, 400][t]
        hh = [0, 170, 230, 280][t]
        x0 = cx - ww / 2
        y0 = H - 40 - hh
        d.add(planks(d, x0, y0 + 40, ww, hh - 40, [P["wood"], "#b9775a", "#a87a5a", "#8c6a5a"][t]))
        d.add(d.toon(poly([(x0 - 16, y0 + 46), (cx, y0 - 20), (x0 + ww + 16, y0 + 46)]), [P["red"], P["red_dark"], P["blue_dark"], "#5a3a6a"][t],
                     sh=6, hl=2))
        d.add(d.toon(rrect(cx - 46, H - 40 - 110, 92, 110, 8), P["wood_dark"], sh=4, hl=1))
        d.add(line([(cx - 46, H - 150), (cx + 46, H - 40)], P["wood_light"], 4))
        d.add(line([(cx + 46, H - 150), (cx - 46, H - 40)], P["wood_light"], 4))
        if t >= 3:  # a crane arm
            d.add(d.toon(rrect(x0 + ww - 30, y0 - 90, 14, 150, 3), P["gold_dark"], sh=2, hl=1))
            d.add(d.toon(rrect(x0 + ww - 120, y0 - 96, 120, 12, 3), P["gold_dark"], sh=2, hl=1))
            d.add(line([(x0 + ww - 110, y0 - 84), (x0 + ww - 110, y0 - 20)], INK, 2))
            d.add(shapes.crate(d, x0 + ww - 110, y0 - 6, 16))
    # fence
    for x in range(20, W - 10, 40):
        d.add(d.toon(rrect(x, H - 110, 16, 80, 4), P["wood_light"], sh=2, hl=1))
    d.add(d.toon(rrect(10, H - 92, W - 20, 10, 3), P["wood"], sh=2, hl=1))
    d.add(d.toon(rrect(10, H - 60, W - 20, 10, 3), P["wood"], sh=2, hl=1))
    # crates in front, more with the look
    n = [3, 5, 7, 9][t]
    for j in range(n):
        x = 60 + (j % 5) * 80 + (j // 5) * 40
        y = H - 50 - (j // 5) * 36
        d.add(shapes.crate(d, x, y, 20, [P["wood"], "#d09a5a", P["wood_light"]][j % 3]))
    if t >= 2:
        d.add(d.toon(rrect(cx - 70, 40 + (3 - t) * 50, 140, 40, 8), P["cream"], sh=3, hl=1.5))
        d.add(shapes.crate(d, cx - 40, 60 + (3 - t) * 50, 12))
        d.add(shapes.crate(d, cx + 40, 60 + (3 - t) * 50, 12))
    return d


def box_stack(lv):
    s = 96
    d = Doc("box_stack_%d" % lv, s, s)
    n = lv + 1
    rows = [1, 2, 2, 3, 3, 3, 4, 4][lv]
    k = 0
    placed = 0
    for r in range(rows):
        per = max(1, rows - r)
        for j in range(per):
            if placed >= n + rows - 1:
                break
            x = s / 2 + (j - (per - 1) / 2) * 22
            y = s - 14 - r * 20
            d.add(shapes.crate(d, x, y, 10.5, [P["wood"], "#d09a5a", P["wood_light"]][(j + r) % 3]))
            placed += 1
    return d


def dungeon_entrance():
    w, h = 520, 560
    d = Doc("dungeon_entrance", w, h)
    d.pivot = (0.5, 0.0)
    cx = w / 2
    d.add(d.toon(smooth([(0, h), (20, 260), (120, 120), (260, 70), (400, 120), (500, 260), (w, h)], True, 0.6), "#8c8aa0", sh=14, hl=5))
    for j in range(9):
        x, y = 60 + hash01("rock", j) * 400, 160 + hash01("rocky", j) * 300
        d.add(d.toon(blob(x, y, 26, 18, 7, 0.2, j), "#a5a3b8", sh=4, hl=2, ow=DETAIL * 1.4))
    d.add(d.toon("M%s %s v-170 a110 110 0 0 1 220 0 v170 z" % (f(cx - 110), f(h - 20)), "#6f6a80", sh=8, hl=3))
    d.add(d.toon("M%s %s v-150 a90 90 0 0 1 180 0 v150 z" % (f(cx - 90), f(h - 20)), "#1e1626", sh=0, hl=0, light=False))
    d.add(d.glow(cx, h - 110, 90, "#6a3fb0", 0.5))
    for j in range(7):   # arch stones
        a = math.pi + j * math.pi / 6
        x, y = cx + math.cos(a) * 100, h - 190 + math.sin(a) * 100
        d.add(d.toon(rrect(x - 14, y - 12, 28, 24, 5), P["stone"], sh=3, hl=1, transform=tf(rot=math.degrees(a) + 90, ox=x, oy=y)))
    d.add(d.toon(poly([(cx - 20, h - 300), (cx + 20, h - 300), (cx + 14, h - 270), (cx - 14, h - 270)]), P["stone"], sh=2, hl=1))
    d.add(d.toon(ellipse(cx, h - 318, 18), "#e8e4d0", sh=3, hl=1))
    d.add(dot(cx - 6, h - 320, 4, INK))
    d.add(dot(cx + 6, h - 320, 4, INK))
    for x in (cx - 150, cx + 150):   # torches
        d.add(d.toon(rrect(x - 5, h - 240, 10, 70, 3), P["wood_dark"], sh=1, hl=0))
        d.add(d.toon(smooth([(x - 14, h - 240), (x, h - 290), (x + 14, h - 240), (x, h - 228)], True, 0.6), P["orange"], sh=3, hl=1))
        d.add(d.toon(smooth([(x - 7, h - 240), (x, h - 268), (x + 7, h - 240)], True, 0.6), P["yellow"], sh=0, hl=0, ow=0))
        d.add(d.glow(x, h - 260, 60, P["yellow"], 0.5))
    d.add(d.toon(rrect(cx - 130, h - 30, 260, 22, 6), P["stone_dark"], sh=3, hl=1))
    return d


def empty_lot():
    w, h = 440, 240
    d = Doc("empty_lot", w, h)
    d.pivot = (0.5, 0.0)
    d.add(d.toon(smooth([(10, h - 20), (60, h - 60), (380, h - 64), (430, h - 20), (220, h - 6)], True, 0.6), "#c9a06a", sh=6, hl=2))
    for j in range(7):
        x = 50 + j * 56
        d.add(d.toon(rrect(x, h - 90, 12, 60, 3), P["wood_light"], sh=2, hl=1))
    d.add(line([(40, h - 80), (400, h - 80)], P["wood"], 5))
    d.add(d.toon(rrect(300, h - 190, 10, 150, 3), P["wood_dark"], sh=1, hl=0))
    d.add(d.toon(rrect(240, h - 210, 130, 70, 8), P["cream"], sh=3, hl=1.5))
    d.add(shapes.lock(d, 305, h - 178, 22))
    for j in range(5):
        d.add(d.toon(blob(30 + j * 90, h - 26, 14, 9, 6, 0.2, j), P["green"], sh=2, hl=1, ow=DETAIL))
    return d


def trophy_step(n):
    s = 80
    d = Doc("trophy_step_%d" % n, s, s)
    c = [P["bronze"], P["silver"], P["gold"], "#b9f0ff", "#ff8fb8"][n - 1]
    d.add(d.glow(s / 2, s / 2, s * 0.5, c, 0.2 + 0.1 * n))
    d.add(shapes.trophy_cup(d, s / 2, s / 2 + 2, s * 0.4, c, n - 1))
    return d


def build(reg):
    for k in B["kiosks"]:
        n = k["name"]
        reg.image("Images/Building/%s_base" % n, base(k), FAM)
        for t in range(4):
            reg.image("Images/Building/%s_tier_%d" % (n, t), tier(k, t), FAM)
    for s in B["stations"]:
        reg.image("Images/Building/station_%s" % s, station(s), FAM)
    for t in range(4):
        reg.image("Images/Building/storage_yard_%d" % t, storage(t), FAM)
    for lv in range(8):
        reg.image("Images/Storage/box_stack_%d" % lv, box_stack(lv), FAM)
    reg.image("Images/Building/dungeon_entrance", dungeon_entrance(), FAM)
    reg.image("Images/Building/empty_lot", empty_lot(), FAM)
    for n in range(1, 6):
        reg.image("Images/Trophy/trophy_step_%d" % n, trophy_step(n), FAM)
