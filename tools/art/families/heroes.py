"""Heroes and employees: hair pieces, face shapes, eyes and mouths, every outfit set, and the arrow."""
import math

import outfit_draw
import rigdef
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, line, curve, dot,
                 sparkle, group, tf, f, col, hash01, load_params)

FAM = "heroes"
HAIR = "#ffffff"      # hair and faces are drawn light and tinted by the game (hair colour, skin colour)
MALE_FRONTS = {7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}
N_FRONT, N_BACK, N_TAIL, N_HEAD = 25, 6, 8, 8


# ---------------------------------------------------------------- front hair (72 x 64; head centre (36, 35), r 24)

def front_hair(i, color=HAIR):
    w, h, piv = rigdef.HAIR_FRONT
    d = Doc("frontHair01_%d" % i, w, h)
    d.pivot = piv
    cx, cy, r = 36, 35, rigdef.HEAD_R
    male = i in MALE_FRONTS
    vol = 1.0 + 0.12 * hash01("vol", i)
    top = cy - r * vol - 3
    kind = i % 5
    left_low = 46 if male else 56 + 6 * hash01("side", i)
    cap = [(cx - r - 3, left_low), (cx - r - 5, cy - 6), (cx - r + 2, top + 12), (cx - 10, top + 1), (cx + 8, top),
           (cx + r - 2, top + 9), (cx + r + 4, cy - 6), (cx + r + 3, cy + 1)]
    if male:
        # short crop: the cap covers the back of the head, the fringe stops high
        teeth = 4 + i % 3
        fringe = []
        x0, x1 = cx + r + 2, cx - r + 4
        for k in range(teeth + 1):
            x = x0 + (x1 - x0) * k / teeth
            y = cy - 9 + (4 if k % 2 else 0) + (3 if kind in (1, 3) and k % 2 else 0)
            fringe.append((x, y))
        if kind == 2:     # spikes on top
            cap[3:5] = [(cx - 14, top - 2), (cx - 6, top + 4), (cx, top - 6), (cx + 8, top + 3), (cx + 14, top - 4)]
        elif kind == 4:   # quiff
            cap[3:5] = [(cx - 6, top - 1), (cx + 6, top - 8), (cx + 18, top - 2)]
        pts = cap + fringe + [(cx - r + 1, cy - 2), (cx - r + 3, left_low - 6)]
    else:
        fr = []
        if kind == 0:     # straight bangs
            for k in range(7):
                x = cx + r + 1 - k * (2 * r - 4) / 6
                fr.append((x, cy - 6 if k % 2 == 0 else cy - 11))
        elif kind == 1:   # swept to the face side
            fr = [(cx + r + 2, cy - 2), (cx + 10, cy - 10), (cx - 2, cy - 6), (cx - 12, cy - 13), (cx - r + 4, cy - 8)]
        elif kind == 2:   # parted in the middle
            fr = [(cx + r + 2, cy + 2), (cx + 14, cy - 9), (cx + 4, cy - 15), (cx - 2, cy - 9), (cx - 14, cy - 7),
                  (cx - r + 4, cy - 4)]
        elif kind == 3:   # soft curls
            for k in range(6):
                x = cx + r - k * (2 * r - 6) / 5
                fr.append((x, cy - 4 - 4 * math.sin(k * 1.3)))
        else:             # long side bang over one eye
            fr = [(cx + r + 3, cy + 6), (cx + 16, cy - 2), (cx + 8, cy - 12), (cx - 6, cy - 10), (cx - r + 4, cy - 6)]
        pts = cap + fr + [(cx - r + 2, cy + 2), (cx - r + 3, left_low - 4)]
    d.add(d.toon(smooth(pts, True, 0.55 if not male else 0.35), color, sh=3, hl=1.6))
    # strands
    for k in range(2 + i % 3):
        x = cx - 12 + k * 10 + 4 * hash01("st", i, k)
        d.add(curve("M%s %s q%s %s %s %s" % (f(x), f(top + 6), f(4), f(8), f(2), f(16)), darker(color, 0.3), 1.0, 0.8))
    if i in (3, 8, 17, 24):   # a cowlick
        d.add(d.toon(smooth([(cx + 2, top + 2), (cx + 8, top - 10), (cx + 14, top - 12), (cx + 9, top - 6), (cx + 6, top + 2)],
                            True, 0.5), color, sh=1, hl=0.6))
    return d


def back_hair(i, color=HAIR):
    w, h, piv = rigdef.HAIR_BACK
    d = Doc("backhair01_%d" % i, w, h)
    d.pivot = piv
    cx, cy = rigdef.pivot_top(rigdef.HAIR_BACK)
    r = rigdef.HEAD_R + 4
    length = [20, 34, 36, 58, 60, 62][i]
    wave = i in (2, 4, 5)
    pts = [(cx - r + 2, cy - r + 4), (cx, cy - r - 2), (cx + r - 2, cy - r + 4), (cx + r + 2, cy)]
    n = 5
    for k in range(n + 1):
        y = cy + length * k / n
        x = cx + r + (3 if wave and k % 2 else 0) - k * 1.5
        pts.append((min(x, w - 3), min(y, h - 3)))
    bottom = min(cy + length, h - 3)
    pts += [(cx + 8, bottom + 1), (cx - 8, bottom - 2)]
    for k in range(n, -1, -1):
        y = cy + length * k / n
        x = cx - r - (3 if wave and k % 2 else 0) - 2 + k * 0.5
        pts.append((max(x, 3), min(y, h - 3)))
    d.add(d.toon(smooth(pts, True, 0.5), color, sh=3, hl=1.6))
    for k in range(3):
        x = cx - 10 + k * 10
        d.add(curve("M%s %s q%s %s 0 %s" % (f(x), f(cy + 10), f(4 if wave else 1), f(length * 0.4), f(length * 0.8)),
                    darker(color, 0.3), 1.0, 0.7))
    return d


def tail(i, color=HAIR):
    w, h, piv = rigdef.HAIR_TAIL
    d = Doc("tail01_%d" % i, w, h)
    d.pivot = piv
    ax, ay = rigdef.pivot_top(rigdef.HAIR_TAIL)
    band = P["red"] if i % 2 else P["blue"]
    if i == 0:
        d.add(d.toon(ellipse(ax, ay + 8, 9, 8), color, sh=2, hl=1))
        d.add(curve("M%s %s q6 4 0 9" % (f(ax - 3), f(ay + 3)), darker(color, 0.3), 1, 0.8))
        return d
    if i in (6, 7):   # braids
        n = 4 if i == 6 else 6
        for k in range(n):
            y = ay + 5 + k * 8.5
            d.add(d.toon(ellipse(ax - k * 1.2, y, 6.5 - k * 0.3, 5.5), color, sh=1.5, hl=0.8))
        y = ay + 5 + n * 8.5
        d.add(d.toon(rrect(ax - n * 1.2 - 4, y - 6, 8, 5, 2), band, sh=1, hl=0.5, ow=DETAIL))
        d.add(d.toon(smooth([(ax - n * 1.2 - 4, y - 1), (ax - n * 1.2 + 4, y - 1), (ax - n * 1.2 + 2, y + 8),
                             (ax - n * 1.2 - 3, y + 7)]), color, sh=1, hl=0.5))
        return d
    length = {1: 22, 2: 24, 3: 40, 4: 44, 5: 50}[i]
    curl = i in (2, 5)
    pts = [(ax - 5, ay + 2), (ax + 6, ay + 2), (ax + 10, ay + length * 0.4), (ax + (2 if curl else 5), ay + length),
           (ax - 4, ay + length + 4), (ax - 9, ay + length * 0.7), (ax - 9, ay + length * 0.3)]
    if curl:
        pts.insert(4, (ax + 8, ay + length - 6))
    d.add(d.toon(smooth(pts, True, 0.55), color, sh=2.5, hl=1.2))
    d.add(curve("M%s %s q4 %s 0 %s" % (f(ax), f(ay + 8), f(length * 0.4), f(length * 0.8)), darker(color, 0.3), 1, 0.8))
    d.add(d.toon(rrect(ax - 6, ay, 12, 5, 2), band, sh=1, hl=0.5, ow=DETAIL))
    return d


def head_shape(i, color=HAIR):
    w, h, piv = rigdef.HEAD
    d = Doc("head01_%d" % i, w, h)
    d.pivot = piv
    nx, ny = rigdef.pivot_top(rigdef.HEAD)
    cx, cy = nx, ny - rigdef.HEAD_CENTER
    r = rigdef.HEAD_R
    # width, cheek, chin of the eight shapes (the game uses the first six for heroes)
    sw, cheek, chin = [(1.0, 1.0, 0.0), (0.94, 0.96, 2.5), (1.06, 1.04, -1.0), (0.96, 0.9, 4.0), (1.02, 1.06, 0.5),
                       (0.92, 1.0, 1.5), (1.08, 1.1, -0.5), (0.98, 0.94, 3.0)][i]
    pts = [(cx - r * sw, cy), (cx - r * 0.72 * sw, cy - r * 0.72), (cx, cy - r), (cx + r * 0.72 * sw, cy - r * 0.72),
           (cx + r * sw, cy - 1), (cx + r * 0.82 * sw * cheek, cy + r * 0.55), (cx + 4, cy + r * 0.9 + chin),
           (cx - r * 0.55 * sw, cy + r * 0.8), (cx - r * 0.9 * sw * cheek, cy + r * 0.45)]
    # ear on the far side
    d.add(d.toon(ellipse(cx - r * sw + 1, cy + 3, 5, 6.5), color, sh=1.5, hl=0.8))
    d.add(d.toon(smooth(pts, True, 0.6), color, sh=3.2, hl=1.6))
    d.add(dot(cx + 12, cy + 10, 4.2, P["pink"], 0.45))
    d.add(dot(cx - 6, cy + 10, 3.6, P["pink"], 0.35))
    if i >= 6:
        d.add(dot(cx + 14, cy + 6, 0.9, "#c9a080"))
        d.add(dot(cx + 11, cy + 7, 0.9, "#c9a080"))
    return d


# ---------------------------------------------------------------- eyes and mouths (face01)

EYE_X = (10.5, 24.5)


def eyes(name, iris=None):
    """A hero's eyes; with `iris` the heroine's own: a coloured iris and a flick of lashes on open eyes."""
    w, h, piv = rigdef.EYES
    d = Doc(name, w, h)
    d.pivot = piv
    cy = 8
    kind = name.split("_", 1)[1]
    for k, x in enumerate(EYE_X):
        s = 0.85 if k == 1 else 1.0
        if kind in ("normal", "scared", "surprised", "angry", "cry"):
            ry = {"surprised": 5.2, "scared": 4.4}.get(kind, 4.4) * s
            rx = {"surprised": 4.0}.get(kind, 3.2) * s
            d.add(d.flat(ellipse(x, cy, rx, ry), INK, ow=0))
            if iris:
                d.add(d.flat(ellipse(x, cy + 1.2 * s, rx * 0.62, ry * 0.5), iris, ow=0))
                d.add(line([(x + rx * 0.7, cy - ry * 0.75), (x + rx + 1.6, cy - ry - 0.6)], INK, 1.3))
            d.add(dot(x + 0.8, cy - 1.6 * s, 1.3 * s, "#ffffff"))
            if kind == "scared":
                d.add(d.flat(ellipse(x, cy, rx * 0.5, ry * 0.5), "#ffffff", ow=0))
                d.add(dot(x, cy, 1.0, INK))
            if kind == "angry":
                d.add(line([(x - 4, cy - 7 + (k * 2 - 1) * -1.5), (x + 4, cy - 7 - (k * 2 - 1) * -1.5)], INK, 1.8))
            if kind == "cry":
                d.add(d.flat(smooth([(x - 1, cy + 3), (x + 2, cy + 5), (x + 1, cy + 8), (x - 2, cy + 7)]), P["sky"],
                             ow=0.8))
        elif kind == "blink":
            d.add(line([(x - 3.4 * s, cy + 1), (x + 3.4 * s, cy + 1)], INK, 1.8))
        elif kind == "happy":
            d.add(curve("M%s %s q%s %s %s 0" % (f(x - 3.4 * s), f(cy + 1.5), f(3.4 * s), f(-5 * s), f(6.8 * s)), INK, 1.9))
        elif kind == "sleep":
            d.add(curve("M%s %s q%s %s %s 0" % (f(x - 3.4 * s), f(cy - 0.5), f(3.4 * s), f(4 * s), f(6.8 * s)), INK, 1.8))
        elif kind == "dizzy":
            d.add(line([(x - 3, cy - 3), (x + 3, cy + 3)], INK, 1.7))
            d.add(line([(x + 3, cy - 3), (x - 3, cy + 3)], INK, 1.7))
        elif kind == "squint":
            d.add(line([(x - 3.4 * s, cy - 1), (x + 3 * s, cy + 1), (x - 3.4 * s, cy + 3)], INK, 1.7))
    return d


def mouth(name):
    w, h, piv = rigdef.MOUTH
    d = Doc(name, w, h)
    d.pivot = piv
    cx, cy = 8, 5
    kind = name.split("_", 1)[1]
    if kind == "normal":
        d.add(curve("M%s %s q3 3 6 0" % (f(cx - 3), f(cy - 1)), INK, 1.6))
    elif kind == "smile":
        d.add(d.flat("M%s %s q5 7 10 0 z" % (f(cx - 5), f(cy - 2)), "#c0404a", ow=1.4))
    elif kind == "open":
        d.add(d.flat(ellipse(cx, cy, 3, 3.6), "#c0404a", ow=1.4))
    elif kind == "sad":
        d.add(curve("M%s %s q3 -3 6 0" % (f(cx - 3), f(cy + 1.5)), INK, 1.6))
    elif kind == "wavy":
        d.add(curve("M%s %s q1.5 -2 3 0 q1.5 2 3 0 q1.5 -2 3 0" % (f(cx - 4.5), f(cy)), INK, 1.5))
    elif kind == "shout":
        d.add(d.flat("M%s %s h10 q-2 6 -5 6 q-3 0 -5 -6 z" % (f(cx - 5), f(cy - 3)), "#c0404a", ow=1.4))
    elif kind == "eat":
        d.add(d.flat(ellipse(cx, cy, 4.2, 3.2), "#c0404a", ow=1.4))
        d.add(dot(cx - 1, cy + 1, 1.6, P["pink"]))
    elif kind == "flat":
        d.add(line([(cx - 3, cy), (cx + 3, cy)], INK, 1.6))
    return d


EYE_NAMES = ["eyes_normal", "eyes_blink", "eyes_happy", "eyes_cry", "eyes_scared", "eyes_angry", "eyes_surprised",
             "eyes_dizzy", "eyes_sleep", "eyes_squint"]
MOUTH_NAMES = ["mouth_normal", "mouth_smile", "mouth_open", "mouth_sad", "mouth_wavy", "mouth_shout", "mouth_eat",
               "mouth_flat"]


def arrow():
    d = Doc("arrow", 48, 12)
    d.add(d.toon(rrect(8, 4.5, 32, 3, 1.5), P["wood"], sh=0.8, hl=0, ow=DETAIL))
    d.add(d.toon(poly([(38, 1.5), (47, 6), (38, 10.5)]), P["iron"], sh=1, hl=0.5, ow=DETAIL))
    d.add(d.toon(poly([(2, 1), (12, 4.5), (12, 7.5), (2, 11), (5, 6)]), P["red"], sh=0.8, hl=0, ow=DETAIL))
    return d


def heroine_frames(o):
    """Her own outfit sheet also carries her hair, head, eyes and mouths, already coloured: every sprite her
    clips name is in it."""
    frames = outfit_draw.outfit_frames(o)
    hair = o.get("hair", P["orange"])
    named = [("HairFront", front_hair(1, hair)), ("HairBack", back_hair(3, hair)), ("HairTail", tail(4, hair)),
             ("Head", head_shape(0, P["skin"]))]
    for name, doc in named:
        doc.name = name
        frames.append(doc)
    frames += [eyes(n, iris=o.get("eyes", P["blue"])) for n in EYE_NAMES] + [mouth(n) for n in MOUTH_NAMES]
    return frames


def build(reg):
    reg.sheet(rigdef.HAIR_SHEETS["HairFront"], [front_hair(i) for i in range(N_FRONT)], FAM)
    reg.sheet(rigdef.HAIR_SHEETS["HairBack"], [back_hair(i) for i in range(N_BACK)], FAM)
    reg.sheet(rigdef.HAIR_SHEETS["HairTail"], [tail(i) for i in range(N_TAIL)], FAM)
    reg.sheet(rigdef.HAIR_SHEETS["Head"], [head_shape(i) for i in range(N_HEAD)], FAM)
    reg.sheet(rigdef.HERO_FACE_SHEET, [eyes(n) for n in EYE_NAMES] + [mouth(n) for n in MOUTH_NAMES], FAM)
    outfits = load_params("outfits.json")
    for o in outfits["hero"] + [outfits["basic"]] + outfits["employee"]:
        reg.sheet(rigdef.SUIT + o["name"], outfit_draw.outfit_frames(o), FAM)
    reg.sheet(rigdef.SUIT + outfits["heroine"]["name"], heroine_frames(outfits["heroine"]), FAM)
    reg.image("Images/Hero/arrow", arrow(), FAM)
