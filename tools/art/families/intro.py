"""The intro: the two rabbits and the frog as rig sheets, the scenery layers, portraits and faces, the talk box."""
import math

import rigdef
import shapes
from families import heroes, lands
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, group, tf, f, col, blob, hash01, load_params)

FAM = "intro"


def frame(frames, name):
    w, h, piv = frames[name]
    d = Doc(name, w, h)
    d.pivot = piv
    return d, w, h


def rabbit_frames(fur, inner, hat):
    """Pip, the heroine's rabbit, in his red waistcoat; the second act's Pip has lost his top hat."""
    F = rigdef.RABBIT_FRAMES
    out = []
    d, w, h = frame(F, "Body")
    d.add(d.toon(smooth([(8, 36), (6, 16), (20, 4), (34, 16), (32, 36)], True, 0.8), fur, sh=4, hl=2))
    d.add(d.flat(ellipse(22, 24, 8, 10), lighter(fur, 0.5), ow=0))
    # his little waistcoat
    d.add(d.flat(poly([(10, 10), (20, 8), (18, 34), (10, 34)]), P["red"], ow=DETAIL))
    d.add(d.flat(poly([(30, 10), (22, 8), (24, 34), (31, 34)]), P["red"], ow=DETAIL))
    out.append(d)
    d, w, h = frame(F, "Head")
    d.add(d.toon(ellipse(26, 22, 22, 19), fur, sh=4, hl=2))
    d.add(dot(34, 30, 4, P["pink"], 0.5))
    d.add(dot(16, 30, 3.5, P["pink"], 0.4))
    out.append(d)
    for n in ("EarL", "EarR"):
        d, w, h = frame(F, n)
        c = fur if n == "EarR" else darker(fur, 0.12)
        d.add(d.toon(ellipse(8, 18, 6.5, 16), c, sh=2, hl=1))
        d.add(d.flat(ellipse(8, 17, 3, 12), inner, ow=0))
        out.append(d)
    for n in ("ArmL", "ArmR"):
        d, w, h = frame(F, n)
        d.add(d.toon(rrect(2, 1, 8, 18, 4), fur if n == "ArmR" else darker(fur, 0.12), sh=1.5, hl=0.8))
        out.append(d)
    for n in ("LegL", "LegR"):
        d, w, h = frame(F, n)
        d.add(d.toon(smooth([(3, 2), (11, 2), (12, 10), (17, 13), (16, 17), (3, 17)], True, 0.5),
                     fur if n == "LegR" else darker(fur, 0.12), sh=1.5, hl=0.8))
        out.append(d)
    d, w, h = frame(F, "Tail")
    d.add(d.toon(blob(9, 9, 7, 7, 7, 0.15, 3), lighter(fur, 0.3), sh=1.5, hl=0.8))
    out.append(d)
    d, w, h = frame(F, "Hat")
    if hat:
        d.add(d.toon(ellipse(22, 32, 20, 5), "#3a2f3a", sh=1.5, hl=0.8))
        d.add(d.toon(rrect(10, 6, 24, 27, 3), "#3a2f3a", sh=2, hl=1))
        d.add(d.flat(rrect(10, 24, 24, 5), P["red"], ow=DETAIL))
    out.append(d)
    eyes = {"Eyes": "normal", "Eyes_angry": "angry", "Eyes_surprised": "surprised", "Eyes_closed": "closed", "Eyes_sad": "sad"}
    for n, kind in eyes.items():
        d, w, h = frame(F, n)
        for k, x in enumerate((9, 21)):
            if kind == "closed":
                d.add(curve("M%s 8 q3 3 6 0" % f(x - 3), INK, 1.6))
            elif kind == "sad":
                d.add(curve("M%s 6 q3 3 6 0" % f(x - 3), INK, 1.6))
                d.add(d.flat(ellipse(x + 1, 11, 1.5, 2.2), P["sky"], ow=0.6))
            else:
                r = 4.2 if kind == "surprised" else 3.2
                d.add(d.flat(ellipse(x, 7, r * 0.85, r), INK, ow=0))
                d.add(dot(x + 0.8, 5.8, 1.1, "#ffffff"))
                if kind == "angry":
                    d.add(line([(x - 4, 1.5 + k * 1.5), (x + 4, 3 - k * 1.5)], INK, 1.6))
        out.append(d)
    for n, kind in (("Mouth", "normal"), ("Mouth_open", "open"), ("Mouth_angry", "angry")):
        d, w, h = frame(F, n)
        if kind == "normal":
            d.add(curve("M4 4 q3 3 3 0 q0 3 3 0", INK, 1.4))
        elif kind == "open":
            d.add(d.flat(ellipse(7, 5, 3, 3.4), "#c0404a", ow=1.2))
        else:
            d.add(d.flat("M2 7 q5 -6 10 0 z", "#c0404a", ow=1.2))
        out.append(d)
    return out


def frog_frames():
    F = rigdef.FROG_FRAMES
    g = "#6fcf5a"
    out = []
    d, w, h = frame(F, "Body")
    d.add(d.toon(smooth([(6, 40), (8, 18), (32, 6), (56, 16), (60, 40)], True, 0.8), g, sh=5, hl=2))
    d.add(d.flat(ellipse(34, 32, 16, 8), "#e8f8c8", ow=0))
    for x, y in ((18, 20), (44, 16), (30, 12)):
        d.add(dot(x, y, 3, darker(g, 0.25)))
    out.append(d)
    d, w, h = frame(F, "Head")
    d.add(d.toon(ellipse(30, 22, 28, 15), g, sh=4, hl=2))
    d.add(curve("M10 26 q20 10 40 0", INK, 2))
    out.append(d)
    for n, closed in (("Eyes", False), ("Eyes_closed", True)):
        d, w, h = frame(F, n)
        for x in (14, 36):
            d.add(d.toon(ellipse(x, 12, 9), g, sh=2, hl=1))
            if closed:
                d.add(curve("M%s 12 q5 4 10 0" % f(x - 5), INK, 1.8))
            else:
                d.add(d.flat(ellipse(x, 12, 5.5), "#ffffff", ow=DETAIL))
                d.add(dot(x + 1, 12, 3, INK))
        out.append(d)
    d, w, h = frame(F, "Sac")
    d.add(d.toon(ellipse(15, 10, 13, 9), "#f5f0b0", sh=2, hl=1))
    out.append(d)
    for n in ("LegFL", "LegFR"):
        d, w, h = frame(F, n)
        d.add(d.toon(rrect(5, 1, 7, 16, 3), g if n == "LegFR" else darker(g, 0.15), sh=1, hl=0.5))
        d.add(d.toon(ellipse(9, 18, 6, 3), g if n == "LegFR" else darker(g, 0.15), sh=1, hl=0.5))
        out.append(d)
    for n in ("LegBL", "LegBR"):
        d, w, h = frame(F, n)
        c = g if n == "LegBR" else darker(g, 0.15)
        d.add(d.toon(smooth([(4, 6), (24, 4), (30, 12), (22, 20), (6, 20)], True, 0.7), c, sh=2, hl=1))
        d.add(d.toon(ellipse(8, 20, 7, 3), c, sh=1, hl=0.5))
        out.append(d)
    return out


# The untamed meadow beside the dungeon, before the market: the lands' own tiles (one street width each,
# repeating) in a wilder palette, the road still a muddy track.
WILD = dict(lands.L["lands"][0], name="wild", road="#c99a62", edge="#9a6a44", ground="#7fc85a",
            forest=["#47a04a", "#72c456"], mount=["#96acdf", "#c0d0f2"])


def intro_ground():
    d = lands.road(WILD, 7)
    d.name = "intro_ground"
    for k in range(5):   # puddles along the track: "mostly mud"
        x = (k * 151 + hash01("pud", k) * 60) % lands.TW
        y = 130 + hash01("pudy", k) * 50
        c = lands.wrapped(d, x, lambda xx, y=y, k=k: group([
            d.flat(ellipse(xx, y, 26 + 10 * hash01("pw", k), 7), darker(WILD["road"], 0.28), ow=DETAIL),
            d.flat(ellipse(xx - 6, y - 2, 10, 2.2), "#ffffff", ow=0, opacity=0.5)]))
        d.add(c)
    return d


def intro_meadow():
    """The lawn in front of the track, down to the talk box: tufts, flowers and stones, repeating every 720."""
    w, h = lands.TW, 330
    d = Doc("intro_meadow", w, h)
    d.pivot = (0.5, 0.0)
    d.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, col(WILD["ground"])))
    tuft = darker(WILD["ground"], 0.2)
    for k in range(26):
        x = (k * 67 + hash01("mt", k) * 40) % w
        y = 20 + hash01("mty", k) * (h - 40)
        d.add(lands.wrapped(d, x, lambda xx, y=y: curve("M%s %s l3 -10 l3 10 l3 -8 l3 8" % (f(xx - 6), f(y)), tuft, 2)))
    for k in range(14):
        x = (k * 97 + hash01("mf", k) * 50) % w
        y = 30 + hash01("mfy", k) * (h - 60)
        c = [P["pink"], P["yellow"], "#ffffff"][k % 3]
        d.add(lands.wrapped(d, x, lambda xx, y=y, c=c: group(
            [d.flat(ellipse(xx + dx, y + dy, 3.6, 3.6), c, ow=DETAIL * 0.8) for dx, dy in ((-4, 0), (4, 0), (0, -4), (0, 4))]
            + [dot(xx, y, 2.4, P["orange"])])))
    for k in range(5):
        x = (k * 151 + hash01("ms", k) * 60) % w
        y = 60 + hash01("msy", k) * (h - 120)
        d.add(lands.wrapped(d, x, lambda xx, y=y, k=k: d.toon(blob(xx, y, 12 + 6 * hash01("msw", k), 8, 7, 0.2, k),
                                                              P["stone"], sh=2, hl=1)))
    return d


def intro_forest():
    d = lands.forest(WILD, 7)
    d.name = "intro_forest"
    return d


def intro_mountain():
    d = lands.mountains(WILD, 7)
    d.name = "intro_mountain"
    return d


def portrait_heroine():
    w, h = 300, 360
    d = Doc("portrait_heroine", w, h)
    out = load_params("outfits.json")["heroine"]
    hair = out["hair"]
    cx = 150
    d.add(d.toon(smooth([(40, 360), (60, 250), (150, 220), (240, 250), (260, 360)], True, 0.6), out["main"], sh=8, hl=3))
    d.add(d.flat(poly([(120, 225), (150, 270), (180, 225)]), out["second"], ow=DETAIL * 1.5))
    d.add(d.toon(smooth([(70, 250), (110, 230), (120, 260), (80, 290)], True, 0.6), out["capecolor"], sh=4, hl=2))
    d.add(d.toon(smooth([(60, 300), (40, 140), (90, 60), (200, 50), (260, 140), (250, 300), (200, 240), (100, 240)], True, 0.6),
                 hair, sh=10, hl=4))
    d.add(d.toon(ellipse(cx, 150, 90, 84), P["skin"], sh=10, hl=4))
    d.add(dot(cx + 52, 180, 16, P["pink"], 0.5))
    d.add(dot(cx - 52, 180, 16, P["pink"], 0.5))
    d.add(d.toon(smooth([(56, 150), (70, 80), (150, 50), (234, 80), (246, 150), (220, 110), (190, 130), (160, 96), (120, 124),
                         (90, 104)], True, 0.6), hair, sh=8, hl=4))
    return d


def heroine_face(k):
    """Faces 0 normal, 1 eyes closed, 2 surprised, 3 happy, 4 angry, 5 sad; drawn where the portrait's face is."""
    w, h = 300, 360
    d = Doc("heroine_face_%d" % k, w, h)
    cx = 150
    for j, x in enumerate((cx - 38, cx + 38)):
        if k == 1:
            d.add(curve("M%s 160 q14 10 28 0" % f(x - 14), INK, 5))
        elif k == 3:
            d.add(curve("M%s 166 q14 -16 28 0" % f(x - 14), INK, 5))
        else:
            ry = 20 if k == 2 else 16
            d.add(d.flat(ellipse(x, 158, 12, ry), INK, ow=0))
            # her blue eyes, with the flick of lashes her figure's eyes have too
            d.add(d.flat(ellipse(x, 163, 7.5, ry * 0.5), P["blue"], ow=0))
            out_ = 1 if j else -1
            d.add(line([(x + 8 * out_, 158 - ry * 0.8), (x + 16 * out_, 158 - ry - 4)], INK, 4))
            d.add(dot(x + 4, 150, 5, "#ffffff"))
            if k == 4:
                d.add(line([(x - 16, 128 + j * 8), (x + 16, 136 - j * 8)], INK, 5))
            if k == 5:
                d.add(line([(x - 16, 134 - j * 6), (x + 16, 128 + j * 6)], INK, 4))
                d.add(d.flat(ellipse(x + 6, 182, 5, 8), P["sky"], ow=1.5))
    mouth = {0: "M138 200 q12 10 24 0", 1: "M138 200 q12 10 24 0", 3: "M134 196 q16 18 32 0", 4: "M136 206 q14 -10 28 0",
             5: "M138 208 q12 -8 24 0"}
    if k == 2:
        d.add(d.flat(ellipse(cx, 204, 10, 13), "#c0404a", ow=3))
    else:
        d.add(curve(mouth[k], INK, 4.5))
    return d


def portrait_rabbit(k):
    """Pip's portrait: 0 the first act (the top hat is a separate picture laid over it), 1 the second, hatless
    and a little dishevelled: one ear droops."""
    w, h = 300, 360
    d = Doc("portrait_rabbit_%d" % k, w, h)
    fur = "#fffaf0"
    for j, x in enumerate((100, 200)):
        droop = k == 1 and j == 0
        ear = 'transform="rotate(%s %s 160)"' % (-38 if droop else 0, f(x))
        d.add('<g %s>' % ear)
        d.add(d.toon(ellipse(x, 90, 30, 80), fur, sh=6, hl=3))
        d.add(d.flat(ellipse(x, 90, 14, 60), P["pink"], ow=0))
        d.add('</g>')
    d.add(d.toon(smooth([(60, 360), (80, 270), (150, 250), (220, 270), (240, 360)], True, 0.6), fur, sh=8, hl=3))
    d.add(d.flat(poly([(86, 360), (104, 286), (150, 300), (150, 360)]), P["red"], ow=DETAIL * 1.5))
    d.add(d.flat(poly([(214, 360), (196, 286), (150, 300), (150, 360)]), P["red"], ow=DETAIL * 1.5))
    d.add(d.toon(ellipse(150, 210, 95, 80), fur, sh=10, hl=4))
    for x in (112, 188):
        d.add(d.flat(ellipse(x, 206, 11, 15), INK, ow=0))
        d.add(dot(x + 4, 198, 4.5, "#ffffff"))
    d.add(curve("M136 240 q7 8 14 0 q7 8 14 0", INK, 4))
    d.add(dot(150, 228, 6, P["pink"]))
    return d


def rabbit_face(k):
    """Overlay faces of the rabbit portraits: 0 angry, 1 surprised."""
    w, h = 300, 360
    d = Doc("rabbit_face_%d" % k, w, h)
    for j, x in enumerate((112, 188)):
        d.add(d.flat(ellipse(x, 206, 22, 22), "#fffaf0", ow=0))
        if k == 0:
            d.add(d.flat(ellipse(x, 210, 10, 12), INK, ow=0))
            d.add(line([(x - 18, 182 + j * 8), (x + 18, 190 - j * 8)], INK, 5))
        else:
            d.add(d.flat(ellipse(x, 206, 14, 18), INK, ow=0))
            d.add(dot(x + 5, 198, 5, "#ffffff"))
    d.add(d.flat(ellipse(150, 246, 24, 14), "#fffaf0", ow=0))
    d.add(d.flat("M134 250 q16 -16 32 0 z" if k == 0 else ellipse(150, 248, 9, 11), "#c0404a", ow=3))
    return d


def portrait_hat():
    d = Doc("portrait_hat", 200, 160)
    d.add(d.toon(ellipse(100, 130, 90, 22), "#3a2f3a", sh=4, hl=2))
    d.add(d.toon(rrect(48, 20, 104, 112, 10), "#3a2f3a", sh=6, hl=3))
    d.add(d.flat(rrect(48, 96, 104, 20), P["red"], ow=DETAIL * 1.5))
    return d


def growl():
    d = Doc("growl", 360, 220)
    d.add(d.toon(star(180, 110, 170, 90, 14), P["yellow"], sh=8, hl=3))
    d.add(d.toon(star(180, 110, 120, 70, 14), P["orange"], sh=5, hl=2))
    d.add('<text x="180" y="134" font-family="DejaVu Sans" font-weight="bold" font-size="64" fill="#ffffff" stroke="%s" '
          'stroke-width="10" paint-order="stroke" text-anchor="middle">GRRR!</text>' % INK)
    return d


def talk_box():
    d = Doc("talk_box", 200, 140)
    d.add(d.toon(rrect(3, 3, 194, 134, 30), "#fffaf0", sh=5, hl=2))
    d.add(d.flat(rrect(14, 14, 172, 6, 3), P["sky_light"], ow=0))
    d.slice = (44, 44, 44, 44)
    return d


def name_plate():
    d = Doc("name_plate", 160, 56)
    d.add(d.toon(rrect(3, 3, 154, 50, 22), P["red"], sh=3, hl=1.5))
    d.slice = (28, 26, 28, 26)
    return d


def talk_next():
    d = Doc("talk_next", 40, 32)
    d.add(d.toon(poly([(6, 6), (34, 6), (20, 26)]), P["orange"], sh=2, hl=1))
    return d


def build(reg):
    reg.sheet("Sprite/Intro/Rabbit", rabbit_frames("#fffaf0", P["pink"], True), FAM)
    reg.sheet("Sprite/Intro/Rabbit2", rabbit_frames("#fffaf0", P["pink"], False), FAM)
    reg.sheet("Sprite/Intro/Frog", frog_frames(), FAM)
    reg.image("Images/Intro/intro_mountain", intro_mountain(), FAM)
    reg.image("Images/Intro/intro_forest", intro_forest(), FAM)
    reg.image("Images/Intro/intro_ground", intro_ground(), FAM)
    reg.image("Images/Intro/intro_meadow", intro_meadow(), FAM)
    reg.image("Images/Intro/portrait_heroine", portrait_heroine(), FAM)
    for k in range(6):
        reg.image("Images/Intro/heroine_face_%d" % k, heroine_face(k), FAM)
    for k in range(2):
        reg.image("Images/Intro/portrait_rabbit_%d" % k, portrait_rabbit(k), FAM)
        reg.image("Images/Intro/rabbit_face_%d" % k, rabbit_face(k), FAM)
    reg.image("Images/Intro/portrait_hat", portrait_hat(), FAM)
    reg.image("Images/Intro/growl", growl(), FAM)
    reg.image("Images/Intro/talk_box", talk_box(), FAM)
    reg.image("Images/Intro/name_plate", name_plate(), FAM)
    reg.image("Images/Intro/talk_next", talk_next(), FAM)
