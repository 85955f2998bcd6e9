"""Land backgrounds: for each of the seven lands a road, a forest and a mountain tile (seamless every 720 units),
a sky, plus the sun and the cloud parts shared by all lands."""
import math

from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, group, tf, f, col, blob, hash01, load_params)

FAM = "lands"
L = load_params("lands.json")
TW = L["tile_width"]


def periodic(x, seed, amp, waves=(1, 2, 3, 5)):
    """A height profile that repeats every tile width (integer wave numbers only)."""
    s = 0
    for k, n in enumerate(waves):
        ph = hash01(seed, k) * 2 * math.pi
        s += math.sin(2 * math.pi * n * x / TW + ph) * amp / (1 + k * 0.6)
    return s


def wrapped(d, x, draw):
    """Draws something at x and, if it crosses an edge, again one tile away so the tile joins up."""
    return group([draw(x), draw(x - TW), draw(x + TW)])


def road(land, i):
    h = L["heights"][0]
    d = Doc("%d_bg_layer_0" % i, TW, h)
    d.pivot = (0.5, 0.0)
    d.add('<rect x="0" y="36" width="%d" height="%d" fill="%s"/>' % (TW, h - 36, col(land["ground"])))
    top = [(x, 36 + periodic(x, ("g", i), 5)) for x in range(0, TW + 1, 20)]
    d.add(d.flat(poly(top + [(TW, h), (0, h)]), land["ground"], ow=0))
    d.add(line(top, INK, OUTLINE))
    d.add(d.flat(rrect(-10, 96, TW + 20, 110), land["road"], ow=0))
    d.add(line([(0, 96), (TW, 96)], darker(land["edge"], 0.2), OUTLINE))
    d.add(line([(0, 206), (TW, 206)], darker(land["edge"], 0.2), OUTLINE))
    d.add(d.flat(rrect(-10, 100, TW + 20, 8), lighter(land["road"], 0.3), ow=0, opacity=0.8))
    d.add(d.flat(rrect(-10, 196, TW + 20, 10), land["edge"], ow=0, opacity=0.6))
    for k in range(24):   # cobbles and pebbles
        x = (k * 61 + hash01("cob", i, k) * 30) % TW
        y = 116 + hash01("coby", i, k) * 74
        d.add(wrapped(d, x, lambda xx, y=y, k=k: d.flat(ellipse(xx, y, 9 + 4 * hash01("cw", k), 4.5), darker(land["road"], 0.12),
                                                         ow=0)))
    for k in range(18):   # grass tufts on both verges
        x = (k * 41 + hash01("tuft", i, k) * 20) % TW
        y = 60 + hash01("tufty", i, k) * 24 if k % 2 else 226 + hash01("tufty", i, k) * 20
        c = darker(land["ground"], 0.2)
        d.add(wrapped(d, x, lambda xx, y=y, c=c: curve("M%s %s l3 -10 l3 10 l3 -8 l3 8" % (f(xx - 6), f(y)), c, 2)))
    return d


def tree(d, kind, x, base, s, land, seed):
    fc, fl = land["forest"]
    trunk = land["trunk"]
    out = []
    if kind == "round":
        out.append(d.toon(rrect(x - 7 * s, base - 40 * s, 14 * s, 40 * s, 4), trunk, sh=2, hl=1))
        out.append(d.toon(blob(x, base - 66 * s, 40 * s, 36 * s, 9, 0.12, seed), fc, sh=6 * s, hl=3 * s))
        out.append(d.flat(blob(x - 12 * s, base - 78 * s, 14 * s, 10 * s, 6, 0.2, seed + 1), fl, ow=0, opacity=0.8))
    elif kind == "pine":
        out.append(d.toon(rrect(x - 6 * s, base - 24 * s, 12 * s, 24 * s, 3), trunk, sh=2, hl=1))
        for k in range(3):
            w, y = (44 - k * 10) * s, base - (20 + k * 26) * s
            out.append(d.toon(poly([(x - w, y), (x, y - 46 * s), (x + w, y)]), fc, sh=5 * s, hl=2 * s))
            out.append(d.flat(poly([(x - w * 0.6, y - 8 * s), (x, y - 40 * s), (x + w * 0.2, y - 20 * s)]), "#ffffff", ow=0,
                              opacity=0.7))
    elif kind == "cactus":
        out.append(d.toon(rrect(x - 10 * s, base - 80 * s, 20 * s, 80 * s, 10 * s), fc, sh=3, hl=1.5))
        out.append(d.toon(smooth([(x - 10 * s, base - 40 * s), (x - 28 * s, base - 44 * s), (x - 28 * s, base - 66 * s),
                                  (x - 20 * s, base - 66 * s), (x - 20 * s, base - 52 * s), (x - 10 * s, base - 50 * s)], True, 0.4),
                          fc, sh=2, hl=1))
        out.append(d.toon(smooth([(x + 10 * s, base - 52 * s), (x + 26 * s, base - 56 * s), (x + 26 * s, base - 74 * s),
                                  (x + 18 * s, base - 74 * s), (x + 18 * s, base - 62 * s), (x + 10 * s, base - 60 * s)], True, 0.4),
                          fc, sh=2, hl=1))
    elif kind == "dead":
        out.append(d.toon(poly([(x - 8 * s, base), (x - 4 * s, base - 70 * s), (x - 22 * s, base - 96 * s), (x - 2 * s, base - 80 * s),
                                (x + 2 * s, base - 110 * s), (x + 6 * s, base - 76 * s), (x + 24 * s, base - 92 * s),
                                (x + 6 * s, base - 60 * s), (x + 8 * s, base)]), trunk, sh=3, hl=1))
    elif kind == "palm":
        out.append(d.toon(smooth([(x - 6 * s, base), (x - 2 * s, base - 60 * s), (x + 8 * s, base - 100 * s), (x + 14 * s, base - 98 * s),
                                  (x + 6 * s, base - 60 * s), (x + 6 * s, base)], True, 0.5), trunk, sh=3, hl=1))
        for a in (-150, -110, -70, -30, 10):
            r = math.radians(a)
            tx, ty = x + 10 * s, base - 100 * s
            ex, ey = tx + math.cos(r) * 50 * s, ty + math.sin(r) * 30 * s + 18 * s
            out.append(d.toon(smooth([(tx, ty), ((tx + ex) / 2, ty - 14 * s), (ex, ey), ((tx + ex) / 2, ty - 2 * s)], True, 0.6),
                              fc, sh=2, hl=1))
    else:  # crystal
        for k, (dx, hgt, w) in enumerate(((0, 90, 16), (-18, 56, 12), (18, 64, 12))):
            c = [P["gem"], P["purple"], P["pink"]][(seed + k) % 3]
            out.append(d.toon(poly([(x + dx * s - w * s, base), (x + dx * s - w * s, base - hgt * 0.75 * s), (x + dx * s, base - hgt * s),
                                    (x + dx * s + w * s, base - hgt * 0.75 * s), (x + dx * s + w * s, base)]), c, sh=3, hl=1.5))
        out.append(d.glow(x, base - 50 * s, 60 * s, P["gem"], 0.35))
    return group(out)


def forest(land, i):
    h = L["heights"][1]
    d = Doc("%d_bg_layer_1" % i, TW, h)
    d.pivot = (0.5, 0.0)
    kind = land["tree"]
    back = [(x, h - 120 + periodic(x, ("f", i), 14)) for x in range(0, TW + 1, 20)]
    d.add(d.toon(smooth(back + [(TW, h), (0, h)], True, 0.3), darker(land["forest"][0], 0.18), sh=0, hl=0, light=False))
    trees = []
    for k in range(11):
        x = k * TW / 11 + hash01("tx", i, k) * 30
        s = 0.85 + 0.4 * hash01("ts", i, k)
        trees.append((x, s, k))
    for x, s, k in sorted(trees, key=lambda t: t[1]):
        base = h - 20 - (1.25 - s) * 40
        d.add(wrapped(d, x, lambda xx, s=s, k=k, base=base: tree(d, kind, xx, base, s, land, k + i * 20)))
    d.add(d.flat(rrect(-5, h - 26, TW + 10, 30), land["ground"], ow=0))
    d.add(line([(0, h - 26), (TW, h - 26)], INK, OUTLINE))
    return d


def mountains(land, i):
    h = L["heights"][2]
    d = Doc("%d_bg_layer_2" % i, TW, h)
    d.pivot = (0.5, 0.0)
    far = [(x, 170 + periodic(x, ("m1", i), 60, (1, 2, 4))) for x in range(0, TW + 1, 12)]
    d.add(d.toon(poly(far + [(TW, h), (0, h)]), land["mount"][1], sh=0, hl=0, light=False, ow=DETAIL * 1.2))
    peaks = []
    for k in range(4):
        cx = k * TW / 4 + hash01("mx", i, k) * 80
        ht = 190 + hash01("mh", i, k) * 130
        wd = 170 + hash01("mw", i, k) * 90
        peaks.append((cx, ht, wd, k))
    for cx, ht, wd, k in peaks:
        def m(xx, ht=ht, wd=wd, k=k):
            top = h - 40 - ht
            body = poly([(xx - wd, h), (xx - wd * 0.25, top + 30), (xx, top), (xx + wd * 0.3, top + 40), (xx + wd, h)])
            cap = poly([(xx - wd * 0.3, top + 36), (xx - wd * 0.22, top + 30), (xx, top), (xx + wd * 0.3, top + 40),
                        (xx + wd * 0.18, top + 52), (xx + wd * 0.05, top + 40), (xx - wd * 0.1, top + 56)])
            return group([d.toon(body, land["mount"][0], sh=12, hl=4), d.flat(cap, land["snow"], ow=DETAIL * 1.4)])
        d.add(wrapped(d, cx, m))
    return d


def sky(land, i):
    d = Doc("sky_%d" % i, 16, 256)
    d.add('<rect width="16" height="256" fill="%s"/>' % d.lingrad([(0, land["sky"][0]), (1, land["sky"][1])]))
    return d


def sun():
    d = Doc("sun", 200, 200)
    d.add(d.glow(100, 100, 100, "#fff6b0", 0.85))
    rays = []
    for k in range(12):
        a = math.radians(k * 30)
        rays.append(poly([(100 + math.cos(a - 0.12) * 56, 100 + math.sin(a - 0.12) * 56), (100 + math.cos(a) * 84, 100 + math.sin(a) * 84),
                          (100 + math.cos(a + 0.12) * 56, 100 + math.sin(a + 0.12) * 56)]))
    d.add(d.toon(" ".join(rays), P["gold"], sh=2, hl=0, ow=DETAIL))
    d.add(d.toon(ellipse(100, 100, 50), P["yellow"], sh=6, hl=3))
    d.add(dot(86, 96, 4, INK))
    d.add(dot(114, 96, 4, INK))
    d.add(curve("M88 112 q12 10 24 0", INK, 3))
    d.add(dot(78, 110, 6, P["orange"], 0.5))
    d.add(dot(122, 110, 6, P["orange"], 0.5))
    return d


def cloud(k):
    w, h = [(220, 110), (160, 90), (260, 120)][k]
    d = Doc("cloud_%d" % k, w, h)
    pts = []
    n = 7 + k
    for j in range(n):
        a = math.pi + j * math.pi / (n - 1)
        pts.append((w / 2 + math.cos(a) * (w / 2 - 12), h - 22 + math.sin(a) * (h - 36) * (0.8 + 0.3 * hash01("cl", k, j))))
    pts += [(w - 14, h - 16), (14, h - 16)]
    d.add(d.toon(smooth(pts, True, 0.9), "#ffffff", sh=6, hl=0, ow=OUTLINE * 0.9))
    return d


def build(reg):
    for i, land in enumerate(L["lands"]):
        reg.image("Images/BG/%d_bg_layer_0" % i, road(land, i), FAM)
        reg.image("Images/BG/%d_bg_layer_1" % i, forest(land, i), FAM)
        reg.image("Images/BG/%d_bg_layer_2" % i, mountains(land, i), FAM)
        reg.image("Images/BG/sky_%d" % i, sky(land, i), FAM)
    reg.image("Images/BG/sun", sun(), FAM)
    for k in range(3):
        reg.image("Images/BG/cloud_%d" % k, cloud(k), FAM)
