"""UI kit: panels, buttons, tabs, gauges, stars, locks, currency and alarm icons, bubbles, tutorial, logo, title."""
import math

import shapes
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, text, group, tf, f, col, blob, hsv, hash01)

FAM = "ui"


def panel(name, w, h, r, fill, border, border_w, slice_, inner=None, gloss=True):
    d = Doc(name, w, h)
    o = OUTLINE / 2 + 0.5
    d.add(d.toon(rrect(o, o, w - 2 * o, h - 2 * o, r), border, sh=3, hl=1.5))
    if inner is not False:
        bw = border_w
        d.add(d.toon(rrect(o + bw, o + bw, w - 2 * (o + bw), h - 2 * (o + bw), max(2, r - bw)), fill, sh=0,
                     hl=0, ow=DETAIL, shade=False, light=False))
        if gloss:
            d.add(d.flat(rrect(o + bw + 3, o + bw + 3, w - 2 * (o + bw + 3), 5, 2.5), lighter(fill, 0.5), ow=0,
                         opacity=0.7))
    d.slice = slice_
    return d


def button(name, color, w=160, h=80, r=24, icon=None):
    d = Doc(name, w, h)
    o = OUTLINE / 2 + 0.5
    lip = 7
    d.add(d.flat(rrect(o, o + lip, w - 2 * o, h - 2 * o - lip, r), darker(color, 0.45)))
    d.add(d.toon(rrect(o, o, w - 2 * o, h - 2 * o - lip, r), color, sh=3, hl=2))
    d.add(d.flat(rrect(o + 10, o + 5, w - 2 * o - 20, (h - lip) * 0.28, (h - lip) * 0.14), "#ffffff", ow=0,
                 opacity=0.35))
    if icon:
        d.add(icon(d, w / 2, (h - lip) / 2 + 1, (h - lip) * 0.32))
    d.slice = (r + 4, r + lip, r + 4, r + 4)
    return d


def round_button(name, color, size, icon):
    d = Doc(name, size, size)
    c = size / 2
    lip = size * 0.07
    d.add(d.flat(ellipse(c, c + lip / 2, c - 2.5, c - 2.5 - lip / 2), darker(color, 0.45)))
    d.add(d.toon(ellipse(c, c - lip / 2, c - 2.5, c - 2.5 - lip / 2), color, sh=3, hl=2))
    d.add(d.flat(ellipse(c, c - size * 0.25, size * 0.25, size * 0.08), "#ffffff", ow=0, opacity=0.35))
    d.add(icon(d, c, c - lip / 2, size * 0.26))
    return d


def tab(name, on):
    w, h = 160, 72
    d = Doc(name, w, h)
    o = OUTLINE / 2 + 0.5
    color = P["cream"] if on else "#d9b98f"
    path = "M%s %s v%s a18 18 0 0 1 18 -18 h%s a18 18 0 0 1 18 18 v%s z" % (
        f(o), f(h), f(-(h - 18 - o)), f(w - 2 * o - 36), f(h - 18 - o))
    d.add(d.toon(path, color, sh=3 if on else 2, hl=2))
    if on:
        d.add(d.flat(rrect(o + 14, o + 6, w - 2 * o - 28, 5, 2.5), "#ffffff", ow=0, opacity=0.7))
    d.slice = (24, 4, 24, 24)
    return d


def gauge_frame():
    w, h = 240, 36
    d = Doc("gauge_frame", w, h)
    o = OUTLINE / 2 + 0.5
    d.add(d.toon(rrect(o, o, w - 2 * o, h - 2 * o, h / 2 - o), P["wood_dark"], sh=2, hl=1.5))
    d.add(d.flat(rrect(o + 5, o + 5, w - 2 * o - 10, h - 2 * o - 10, (h - 2 * o - 10) / 2), "#4a3440", ow=DETAIL))
    d.slice = (18, 18, 18, 18)
    return d


def gauge_fill(name, color):
    w, h = 230, 24
    d = Doc(name, w, h)
    d.add(d.toon(rrect(1, 1, w - 2, h - 2, (h - 2) / 2), color, sh=3, hl=1.5, ow=0))
    d.add(d.flat(rrect(8, 4, w - 16, 4, 2), "#ffffff", ow=0, opacity=0.55))
    d.slice = (12, 12, 12, 12)
    return d


def icon(name, size, draw, *args, **kw):
    d = Doc(name, size, size)
    d.add(draw(d, size / 2, size / 2, size * 0.4, *args, **kw))
    return d


def topbar():
    w, h = 720, 110
    d = Doc("topbar", w, h)
    d.add(d.flat(rrect(-4, -4, w + 8, h - 14 + 4, 0), "#6b4a3a", ow=OUTLINE))
    d.add(d.flat(rrect(-4, h - 26, w + 8, 12, 0), "#8c5a32", ow=OUTLINE))
    for i in range(0, w, 60):
        d.add(dot(i + 30, h - 20, 2.5, P["gold"]))
    d.add(d.flat(rrect(-4, 6, w + 8, 8, 0), "#ffffff", ow=0, opacity=0.12))
    d.slice = (8, 30, 8, 8)
    return d


def counter_pill():
    w, h = 220, 56
    d = Doc("counter_pill", w, h)
    o = OUTLINE / 2 + 0.5
    d.add(d.toon(rrect(o, o, w - 2 * o, h - 2 * o, h / 2 - o), "#3c2a36", sh=2, hl=1.5))
    d.add(d.flat(rrect(14, 7, w - 28, 6, 3), "#ffffff", ow=0, opacity=0.15))
    d.slice = (28, 28, 28, 28)
    return d


def plus(d, cx, cy, r):
    a = [(cx - r * 0.6, cy), (cx + r * 0.6, cy)]
    b = [(cx, cy - r * 0.6), (cx, cy + r * 0.6)]
    return group([line(a, INK, r * 0.5), line(b, INK, r * 0.5), line(a, "#ffffff", r * 0.28), line(b, "#ffffff", r * 0.28)])


def ok_mark(d, cx, cy, r):
    return text(cx, cy + r * 0.42, "OK", r * 1.25, "#ffffff", INK, r * 0.3)


def alarm_icon(name, kind):
    s = 64
    d = Doc(name, s, s)
    c = s / 2
    bg = {"notice": P["orange"], "box": P["wood"], "heart": P["pink"], "gift_normal": P["teal"], "gift_special": P["gold"]}[kind]
    d.add(d.toon(ellipse(c, c, c - 3), bg, sh=3, hl=2))
    if kind == "notice":
        d.add(d.toon(rrect(c - 5, c - 19, 10, 25, 5), "#ffffff", sh=1, hl=0))
        d.add(d.toon(ellipse(c, c + 14, 5.5), "#ffffff", sh=1, hl=0))
    elif kind == "box":
        d.add(shapes.crate(d, c, c + 1, 15))
    elif kind == "heart":
        d.add(shapes.heart(d, c, c + 1, 17, P["red"]))
    elif kind == "gift_normal":
        d.add(shapes.gift_box(d, c, c + 4, 19, P["red"], P["yellow"]))
    else:
        d.add(shapes.gift_box(d, c, c + 4, 19, P["gold"], P["red"]))
        d.add(sparkle(c + 17, c - 16, 7))
        d.add(sparkle(c - 18, c - 10, 5))
    return d


def emotion(name):
    w, h = 72, 72
    d = Doc(name, w, h)
    cx, cy = 36, 31
    d.add(shapes.speech_bubble(d, cx, cy, 30, 25))
    if name == "Hurry":
        for i, y in enumerate((22, 31, 40)):
            d.add(line([(cx - 18 + i * 3, y), (cx - 2 + i * 3, y)], P["blue"], 3.2))
        d.add(d.toon(ellipse(cx + 10, cy, 9), P["yellow"], sh=1.5, hl=1))
        d.add(line([(cx + 10, cy), (cx + 10, cy - 6)], INK, 1.8))
        d.add(line([(cx + 10, cy), (cx + 14, cy + 2)], INK, 1.8))
    elif name == "Confuse":
        d.add(curve("M%s %s m-14 0 a14 14 0 1 1 14 14 a9 9 0 1 1 9 -9 a4 4 0 1 1 -4 -4" % (f(cx), f(cy)), P["purple"], 3.5))
    elif name == "Surprise":
        d.add(d.toon(rrect(cx - 5, cy - 18, 10, 24, 5), P["red"], sh=1.5, hl=0))
        d.add(d.toon(ellipse(cx, cy + 13, 5), P["red"], sh=1, hl=0))
    elif name == "Heart":
        d.add(shapes.heart(d, cx, cy + 1, 16))
    elif name == "Angry":
        arcs = []
        for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            arcs.append("M%s %s Q%s %s %s %s" % (f(cx + sx * 4), f(cy + sy * 14), f(cx + sx * 4), f(cy + sy * 4),
                                               f(cx + sx * 14), f(cy + sy * 4)))
        vein = " ".join(arcs)
        d.add(curve(vein, INK, 7.5))
        d.add(curve(vein, P["red"], 4))
    elif name == "Fee":
        d.add(shapes.coin(d, cx - 4, cy + 2, 13))
        d.add(shapes.up_arrow(d, cx + 14, cy - 2, 10, P["green"]))
    elif name == "Freepass":
        d.add(shapes.ticket(d, cx, cy, 15, P["teal"], mark="star"))
    elif name == "Blahblah":
        for i in range(3):
            d.add(dot(cx - 12 + i * 12, cy, 4.2, INK))
    d.pivot = (0.5, 0.0)
    return d


def feed_bubble(name, kind):
    w, h = 80, 80
    d = Doc(name, w, h)
    d.add(shapes.speech_bubble(d, 40, 34, 33, 29))
    draw = {"Feed1": shapes.meat, "Feed2": shapes.coffee, "Feed3": shapes.conch, "Feed4": shapes.book}[kind]
    d.add(draw(d, 40, 34, 19))
    d.pivot = (0.5, 0.0)
    return d


def hand():
    w, h = 110, 130
    d = Doc("hand", w, h)
    # a pointing glove; the finger tip is the sprite's top-left quarter
    sleeve = rrect(52, 92, 46, 34, 8)
    palm = smooth([(36, 62), (50, 52), (70, 52), (92, 60), (98, 82), (90, 100), (62, 104), (44, 96), (34, 80)])
    finger = rrect(24, 8, 20, 64, 10)
    d.add(d.toon(sleeve, P["blue"], sh=3, hl=2, transform=tf(rot=-20, ox=60, oy=80)))
    d.add(d.toon(finger, "#ffffff", sh=3, hl=2, transform=tf(rot=-20, ox=60, oy=80)))
    d.add(d.toon(palm, "#ffffff", sh=4, hl=2, transform=tf(rot=-20, ox=60, oy=80)))
    for i in range(3):
        d.add(curve("M%s %s q6 -6 12 0" % (f(52 + i * 13), f(62)), INK, DETAIL, 0.8))
    d.pivot = (0.27, 0.95)
    return d


def mask_hole(name, round_hole):
    # A dark frame with a see-through middle: slice so the hole grows with the node.
    s = 128
    d = Doc(name, s, s)
    i = d.uid()
    if round_hole:
        hole = ellipse(s / 2, s / 2, s / 2 - 4)
        sl = (s / 2, s / 2, s / 2, s / 2)
    else:
        hole = rrect(24, 24, s - 48, s - 48, 20)
        sl = (48, 48, 48, 48)
    d.defs.append('<mask id="%s"><rect width="%d" height="%d" fill="#fff"/><path d="%s" fill="#000"/></mask>'
                  % (i, s, s, hole))
    d.add('<rect width="%d" height="%d" fill="#000" fill-opacity="0.7" mask="url(#%s)"/>' % (s, s, i))
    d.add('<path d="%s" fill="none" stroke="#ffe066" stroke-width="3" stroke-dasharray="8 6"/>' % hole)
    d.slice = sl
    return d


def solid(name, color, size=16, alpha=1.0):
    d = Doc(name, size, size)
    d.add('<rect width="%d" height="%d" fill="%s" fill-opacity="%s"/>' % (size, size, col(color), f(alpha)))
    d.slice = (size / 2 - 1,) * 4
    return d


def studio_logo():
    # Drawn white so the logo scene can tint it to black over a white background.
    w, h = 400, 240
    d = Doc("studio_logo", w, h)
    cx = w / 2
    d.add(d.flat(shapes.bubble_path(cx, 86, 86, 62)[0], "#ffffff", ow=0))
    d.add(d.flat(poly([(cx - 40, 130), (cx - 60, 170), (cx - 5, 140)]), "#ffffff", ow=0))
    for i, (x, c) in enumerate(((cx - 36, "#000"), (cx + 36, "#000"))):
        d.add('<circle cx="%s" cy="78" r="14" fill="%s"/>' % (f(x), "#000000"))
    d.add(curve("M%s 104 q36 28 72 0" % f(cx - 36), "#000000", 10))
    # 26 px keeps the spaced-out word mark inside the 400-unit picture.
    d.add(text(cx, 222, "QUORVANDELL WORKS", 26, "#ffffff", spacing=2))
    return d


def title_logo():
    w, h = 640, 300
    d = Doc("title_logo", w, h)
    cx = w / 2
    # banner behind the word
    d.add(d.toon(poly([(40, 150), (90, 110), (90, 230), (40, 270), (70, 210)]), P["red_dark"], sh=4, hl=0))
    d.add(d.toon(poly([(600, 150), (550, 110), (550, 230), (600, 270), (570, 210)]), P["red_dark"], sh=4, hl=0))
    d.add(d.toon(smooth([(80, 120), (cx, 96), (560, 120), (560, 232), (cx, 208), (80, 232)], True, 0.4), P["red"], sh=6, hl=3))
    # crown of swords over the word
    for i, a in enumerate((-32, 0, 32)):
        g = [d.toon(poly([(cx - 7, 60), (cx, 8), (cx + 7, 60)]), P["silver"], sh=2, hl=1),
             d.toon(rrect(cx - 20, 58, 40, 9, 4), P["gold"], sh=2, hl=0),
             d.toon(rrect(cx - 5, 66, 10, 24, 3), P["wood_dark"], sh=1, hl=0)]
        d.add(group(g, tf(rot=a, ox=cx, oy=110)))
    d.add(shapes.gem(d, cx, 92, 18, P["gem"]))
    d.add(text(cx + 3, 193, "QUORVANDELL", 66, "#3a2a33", spacing=1))
    d.add(text(cx, 188, "QUORVANDELL", 66, P["yellow"], INK, 10, spacing=1))
    d.add(text(cx, 262, "Market of the Dungeon Gate", 26, "#ffffff", INK, 6))
    for x, y, r in ((110, 90, 10), (530, 80, 12), (600, 120, 7), (30, 120, 7)):
        d.add(sparkle(x, y, r, "#ffffff"))
    return d


def title_kor():
    w, h = 360, 110
    d = Doc("title_kor", w, h)
    d.add(d.toon(rrect(10, 14, w - 20, h - 28, 36), P["purple"], sh=4, hl=2))
    d.add(text(w / 2, 74, "쿼반델 마켓", 46, "#ffffff", INK, 8, font="NanumGothic"))
    return d


def title_bg():
    w, h = 720, 1280
    d = Doc("title_bg", w, h)
    d.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, d.lingrad([(0, "#6fc8ff"), (0.55, "#c9efff"), (1, "#fff1c9")])))
    d.add(d.glow(560, 260, 260, "#fff6b0", 0.8))
    d.add(d.toon(ellipse(560, 260, 70), P["yellow"], sh=5, hl=3))
    # far mountains
    pts = [(0, 760)]
    for i in range(13):
        x = i * 60
        pts.append((x, 620 - 90 * abs(math.sin(i * 1.3)) - 40 * (i % 3)))
    pts += [(720, 760)]
    d.add(d.toon(poly(pts + [(720, 1280), (0, 1280)]), "#9fb7e8", sh=8, hl=3))
    # castle gate of the dungeon on the hill
    d.add(d.toon(smooth([(-40, 900), (200, 700), (520, 720), (760, 880), (760, 1300), (-40, 1300)]), P["grass"], sh=10, hl=4))
    d.add(d.toon(rrect(250, 560, 220, 220, 20), P["stone"], sh=8, hl=3))
    d.add(d.toon("M290 780 v-110 a70 70 0 0 1 140 0 v110 z", "#2d2235", sh=6, hl=0))
    for x in (250, 300, 350, 400, 450):
        d.add(d.toon(rrect(x - 2, 530, 26, 34, 4), P["stone"], sh=3, hl=1))
    d.add(d.toon(smooth([(-40, 1010), (240, 930), (480, 960), (760, 900), (760, 1300), (-40, 1300)]), "#6fbe4f", sh=10, hl=4))
    d.add(d.toon(poly([(300, 1300), (335, 780), (385, 780), (420, 1300)]), P["wood_light"], sh=6, hl=2))
    for x, y, s in ((80, 980, 1.0), (620, 960, 1.2), (160, 1120, 1.4), (560, 1140, 1.3)):
        d.add(d.toon(blob(x, y, 60 * s, 44 * s, 9, 0.15, int(x)), P["green"], sh=6, hl=3))
    return d


def speaker(d, cx, cy, r, color="#ffffff"):
    """A loudspeaker with two sound waves: the sound-effects switch."""
    body = poly([(cx - r * 0.95, cy - r * 0.32), (cx - r * 0.5, cy - r * 0.32), (cx - r * 0.05, cy - r * 0.78),
                 (cx - r * 0.05, cy + r * 0.78), (cx - r * 0.5, cy + r * 0.32), (cx - r * 0.95, cy + r * 0.32)])
    out = [d.toon(body, color, sh=r * 0.06, hl=0, ow=DETAIL * 1.4)]
    for k, rr in enumerate((0.42, 0.78)):
        arc = "M%s %s a%s %s 0 0 1 0 %s" % (f(cx + r * 0.2 + k * r * 0.12), f(cy - r * rr), f(r * rr), f(r * rr),
                                            f(2 * r * rr))
        out.append(curve(arc, INK, r * 0.3))
        out.append(curve(arc, color, r * 0.16))
    return group(out)


def off_slash(size):
    """The off mark laid over a switch: a red bar across it."""
    d = Doc("icon_off", size, size)
    a = [(size * 0.2, size * 0.8), (size * 0.8, size * 0.2)]
    d.add(line(a, INK, size * 0.17))
    d.add(line(a, P["red"], size * 0.1))
    return d


def spinner():
    """The busy indicator: a ring of dots fading round; the game turns it."""
    s = 112
    d = Doc("spinner", s, s)
    n = 10
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = s / 2 + s * 0.36 * math.cos(a), s / 2 - s * 0.36 * math.sin(a)
        r = s * (0.05 + 0.045 * i / (n - 1))
        d.add(d.toon(ellipse(x, y, r), mix("#ffffff", P["gold"], i / (n - 1)), sh=1, hl=0, ow=DETAIL,
                     opacity=0.35 + 0.65 * i / (n - 1)))
    return d


def loading_frame():
    w, h = 520, 48
    d = Doc("loading_frame", w, h)
    o = OUTLINE / 2 + 0.5
    d.add(d.toon(rrect(o, o, w - 2 * o, h - 2 * o, h / 2 - o), P["wood_dark"], sh=3, hl=1.5))
    d.add(d.flat(rrect(8, 8, w - 16, h - 16, (h - 16) / 2), "#3c2a36", ow=DETAIL))
    d.slice = (24, 24, 24, 24)
    return d


def reward_cell(name, received):
    w, h = 90, 110
    d = Doc(name, w, h)
    d.add(d.toon(rrect(2.5, 2.5, w - 5, h - 5, 14), P["cream"] if not received else "#e8d8b8", sh=3, hl=2))
    d.add(d.flat(rrect(8, 8, w - 16, 22, 8), P["wood_light"], ow=DETAIL))
    d.slice = (18, 18, 18, 34)
    return d


def check_stamp():
    s = 72
    d = Doc("check_already", s, s)
    d.add(d.toon(ellipse(s / 2, s / 2, s / 2 - 4), P["green"], sh=3, hl=2))
    d.add(shapes.check(d, s / 2, s / 2, s * 0.3, "#ffffff"))
    return d


def freepass_badge():
    s = 96
    d = Doc("badge_freepass", s, s)
    d.add(d.toon(rounded_star_badge(s / 2, s / 2, s / 2 - 4), P["teal"], sh=4, hl=2))
    d.add(shapes.ticket(d, s / 2, s / 2, 24, P["yellow"], mark="star"))
    return d


def rounded_star_badge(cx, cy, r):
    from svg import rounded_star
    return rounded_star(cx, cy, r, r * 0.86, 14)


def promo_icon(name, kind):
    s = 96
    d = Doc(name, s, s)
    c = s / 2
    if kind == 0:   # leaflets
        for i, (dx, rot, colr) in enumerate(((-10, -12, P["sky_light"]), (8, 10, P["cream"]))):
            g = [d.toon(rrect(c - 22, c - 28, 44, 56, 4), colr, sh=3, hl=1),
                 line([(c - 14, c - 14), (c + 14, c - 14)], P["gray_dark"], 2.5),
                 line([(c - 14, c - 4), (c + 10, c - 4)], P["gray_dark"], 2.5),
                 line([(c - 14, c + 6), (c + 14, c + 6)], P["gray_dark"], 2.5)]
            d.add(group(g, tf(dx, 0, rot, ox=c, oy=c)))
        d.add(shapes.star_shape(d, c + 18, c + 18, 12))
    elif kind == 1:  # invitation letter
        d.add(d.toon(rrect(c - 34, c - 22, 68, 46, 5), P["cream"], sh=3, hl=1))
        d.add(line([(c - 34, c - 22), (c, c + 4), (c + 34, c - 22)], INK, DETAIL))
        d.add(shapes.heart(d, c, c + 4, 10, P["red"]))
    else:            # bargain tag
        d.add(d.toon(poly([(c - 30, c - 16), (c - 10, c - 34), (c + 34, c - 34), (c + 34, c + 30), (c - 10, c + 30),
                           (c - 30, c + 10)]), P["red"], sh=4, hl=2, transform=tf(rot=-20, ox=c, oy=c)))
        d.add(dot(c - 16, c - 12, 5, P["cream"]))
        d.add(text(c + 8, c + 12, "%", 34, "#ffffff", INK, 5))
    return d


def store_pack(name, kind):
    s = 128
    d = Doc(name, s, s)
    c = s / 2
    if kind == "ticket":
        for i in range(3):
            d.add(shapes.ticket(d, c - 8 + i * 8, c + 10 - i * 10, 26, [P["pink"], P["purple"], P["teal"]][i]))
    else:
        d.add(shapes.crate(d, c, c + 22, 40))
        for i, fn in enumerate((shapes.meat, shapes.coffee, shapes.conch, shapes.book)):
            d.add(fn(d, c - 36 + i * 24, c - 18 - (i % 2) * 10, 15))
        d.add(text(c + 30, c + 50, "x20" if kind == "feed20" else "x100", 26, P["yellow"], INK, 6))
    return d


def card_review():
    w, h = 200, 120
    d = panel("review_card", w, h, 18, "#fffaf0", "#e7cfa5", 6, (24, 24, 24, 24))
    return d


def gem_stack():
    s = 128
    d = Doc("gem_stack", s, s)
    for dx, dy, r in ((-22, 20, 22), (22, 22, 22), (0, -8, 28)):
        d.add(shapes.gem(d, s / 2 + dx, s / 2 + dy, r))
    return d


def build(reg):
    def img(name, doc):
        reg.image("Images/UI/" + name, doc, FAM)

    # panels (9-slice: the slice borders are in art_index.json and docs/art.md)
    img("panel_window", panel("panel_window", 160, 160, 36, P["cream"], "#b9774a", 12, (48, 48, 48, 48)))
    img("panel_inner", panel("panel_inner", 96, 96, 20, "#fffaf0", "#e7cfa5", 5, (26, 26, 26, 26)))
    img("panel_dark", panel("panel_dark", 96, 96, 20, "#4a3646", "#2e2030", 5, (26, 26, 26, 26), gloss=False))
    img("panel_row", panel("panel_row", 120, 96, 20, "#fff6e2", "#d7b07e", 6, (28, 28, 28, 28)))
    img("panel_row_locked", panel("panel_row_locked", 120, 96, 20, "#c9c1c7", "#8d8390", 6, (28, 28, 28, 28)))
    img("panel_slot", panel("panel_slot", 96, 96, 20, "#f3dfbd", "#b98b5a", 6, (26, 26, 26, 26)))
    img("panel_slot_sale", panel("panel_slot_sale", 96, 96, 20, "#d9f2c6", "#6fa35a", 6, (26, 26, 26, 26)))
    img("panel_menu", panel("panel_menu", 160, 160, 30, "#f7e4c4", "#8c5a32", 10, (44, 44, 44, 44)))
    ribbon = Doc("panel_title", 320, 72)
    ribbon.add(ribbon.toon(poly([(6, 18), (44, 14), (44, 66), (6, 62), (22, 40)]), P["red_dark"], sh=3, hl=0))
    ribbon.add(ribbon.toon(poly([(314, 18), (276, 14), (276, 66), (314, 62), (298, 40)]), P["red_dark"], sh=3, hl=0))
    ribbon.add(ribbon.toon(rrect(30, 6, 260, 52, 12), P["red"], sh=4, hl=2))
    ribbon.slice = (60, 20, 60, 20)
    img("panel_title", ribbon)
    img("review_card", card_review())
    img("toast_bg", panel("toast_bg", 120, 64, 30, "#3c2a36", "#2a1e28", 3, (30, 30, 30, 30), gloss=False))
    img("alarm_bg", panel("alarm_bg", 160, 72, 22, "#fff6e2", "#8c5a32", 5, (30, 30, 30, 30)))
    img("dim", solid("dim", "#ffffff"))
    img("menu_blocker", solid("menu_blocker", "#000000", alpha=0.0))

    # buttons: each buy button has an affordable and an unaffordable look
    for name, c in (("btn_green", P["green"]), ("btn_blue", P["blue"]), ("btn_orange", P["orange"]),
                    ("btn_red", P["red"]), ("btn_purple", P["purple"]), ("btn_gray", "#a7a1ad"),
                    ("btn_yellow", P["gold"])):
        img(name, button(name, c))
    img("btn_buy", button("btn_buy", P["green"]))
    img("btn_buy_off", button("btn_buy_off", "#a7a1ad"))
    img("btn_gem_buy", button("btn_gem_buy", P["blue"]))
    img("btn_gem_buy_off", button("btn_gem_buy_off", "#a7a1ad"))
    img("btn_yes", button("btn_yes", P["green"], icon=lambda d, x, y, r: shapes.check(d, x, y, r, "#ffffff")))
    img("btn_no", button("btn_no", P["red"], icon=lambda d, x, y, r: shapes.cross(d, x, y, r)))
    img("btn_ok", button("btn_ok", P["blue"], icon=ok_mark))
    img("btn_close", round_button("btn_close", P["red"], 72, lambda d, x, y, r: shapes.cross(d, x, y, r)))
    img("btn_plus", round_button("btn_plus", P["green"], 56, plus))
    img("btn_arrow_left", round_button("btn_arrow_left", P["orange"], 80,
                                       lambda d, x, y, r: shapes.arrow(d, x, y, r, "#ffffff", -1)))
    img("btn_arrow_right", round_button("btn_arrow_right", P["orange"], 80,
                                        lambda d, x, y, r: shapes.arrow(d, x, y, r, "#ffffff", 1)))
    img("btn_settings", round_button("btn_settings", P["blue"], 80, lambda d, x, y, r: shapes.gear(d, x, y, r, "#ffffff")))
    img("btn_music", round_button("btn_music", P["purple"], 96,
                                  lambda d, x, y, r: shapes.music_note(d, x + r * 0.1, y, r * 1.05, "#ffffff", True)))
    img("btn_sound", round_button("btn_sound", P["teal"], 96, speaker))
    img("icon_off", off_slash(96))
    img("spinner", spinner())
    img("btn_store", round_button("btn_store", P["purple"], 80, lambda d, x, y, r: shapes.gem(d, x, y + 2, r)))
    img("btn_costume", round_button("btn_costume", P["pink"], 80, lambda d, x, y, r: shapes.ticket(d, x, y, r)))
    img("btn_trophy", round_button("btn_trophy", P["gold"], 80, lambda d, x, y, r: shapes.trophy_cup(d, x, y, r)))
    img("btn_achievements", round_button("btn_achievements", P["green"], 80, lambda d, x, y, r: shapes.medal(d, x, y, r)))
    img("btn_leaderboards", round_button("btn_leaderboards", P["purple"], 80, lambda d, x, y, r: shapes.podium(d, x, y, r)))
    img("btn_dungeon", round_button("btn_dungeon", "#6f5a8c", 80, lambda d, x, y, r: shapes.arrow(d, x, y, r, P["yellow"])))
    img("btn_skip", button("btn_skip", "#6f6a80", 140, 64, 20,
                           icon=lambda d, x, y, r: group([shapes.arrow(d, x - r * 0.5, y, r * 0.8, "#ffffff"),
                                                          shapes.arrow(d, x + r * 0.5, y, r * 0.8, "#ffffff")])))

    img("tab_on", tab("tab_on", True))
    img("tab_off", tab("tab_off", False))
    img("gauge_frame", gauge_frame())
    img("gauge_fill", gauge_fill("gauge_fill", P["green"]))
    img("gauge_fill_orange", gauge_fill("gauge_fill_orange", P["orange"]))
    img("gauge_fill_blue", gauge_fill("gauge_fill_blue", P["blue"]))
    img("gauge_fill_red", gauge_fill("gauge_fill_red", P["red"]))
    img("loading_frame", loading_frame())
    img("loading_fill", gauge_fill("loading_fill", P["gold"]))

    img("star_on", icon("star_on", 48, shapes.star_shape, True))
    img("star_off", icon("star_off", 48, shapes.star_shape, False))
    img("star_half", icon("star_half", 48, shapes.star_shape, False, True))
    img("lock", icon("lock", 64, shapes.lock))
    img("icon_gold", icon("icon_gold", 64, shapes.coin))
    img("icon_gold_stack", icon("icon_gold_stack", 96, shapes.coin_stack))
    img("icon_gem", icon("icon_gem", 64, shapes.gem))
    img("icon_gem_stack", gem_stack())
    img("icon_honor", icon("icon_honor", 64, shapes.honor))
    img("icon_fame", icon("icon_fame", 64, shapes.trophy_cup, P["honor"], 1))
    img("icon_ticket", icon("icon_ticket", 64, shapes.ticket))
    img("icon_freepass", icon("icon_freepass", 64, shapes.ticket, P["teal"], "star"))
    img("icon_box", icon("icon_box", 64, shapes.crate))
    img("icon_heart", icon("icon_heart", 64, shapes.heart))
    img("icon_check", icon("icon_check", 48, shapes.check))
    img("icon_cross", icon("icon_cross", 48, shapes.cross, P["red"]))
    img("icon_clock", icon("icon_clock", 64, shapes.clock))
    img("icon_hero", icon("icon_hero", 64, shapes.hero_badge))
    img("icon_meat", icon("icon_meat", 64, shapes.meat))
    img("icon_coffee", icon("icon_coffee", 64, shapes.coffee))
    img("icon_conch", icon("icon_conch", 64, shapes.conch))
    img("icon_book", icon("icon_book", 64, shapes.book))
    img("check_already", check_stamp())
    img("reward_cell", reward_cell("reward_cell", False))
    img("reward_cell_done", reward_cell("reward_cell_done", True))
    img("badge_freepass", freepass_badge())
    for k in range(3):
        img("promo_%d" % k, promo_icon("promo_%d" % k, k))
    img("store_feed_20", store_pack("store_feed_20", "feed20"))
    img("store_feed_100", store_pack("store_feed_100", "feed100"))
    img("store_ticket", store_pack("store_ticket", "ticket"))
    img("topbar", topbar())
    img("counter_pill", counter_pill())

    # alarm icons, indexed like the alarm list's icon table: Notice, Box, Heart, GiftNormal, GiftSpecial
    for k, kind in enumerate(("notice", "box", "heart", "gift_normal", "gift_special")):
        reg.image("Images/UI/Alarm/alarm_%d" % k, alarm_icon("alarm_%d" % k, kind), FAM)

    reg.sheet("Sprite/UI/Emotion", [emotion(n) for n in ("Hurry", "Confuse", "Surprise", "Heart", "Angry", "Fee",
                                                         "Freepass", "Blahblah")], FAM)
    reg.sheet("Sprite/UI/Feeding", [feed_bubble(n, n) for n in ("Feed1", "Feed2", "Feed3", "Feed4")], FAM)

    reg.image("Images/Tutorial/hand", hand(), FAM)
    reg.image("Images/Tutorial/mask_round", mask_hole("mask_round", False), FAM)
    reg.image("Images/Tutorial/mask_circle", mask_hole("mask_circle", True), FAM)
    reg.image("Images/Tutorial/mask_dim", solid("mask_dim", "#000000", alpha=0.7), FAM)
    reg.image("Images/Tutorial/msg_panel", panel("msg_panel", 160, 120, 30, "#fffaf0", P["blue_dark"], 8,
                                                 (40, 40, 40, 40)), FAM)

    reg.image("Images/Logo/studio_logo", studio_logo(), FAM)
    reg.image("Images/Logo/logo_bg", solid("logo_bg", "#ffffff"), FAM)
    reg.image("Images/Title/title_bg", title_bg(), FAM)
    reg.image("Images/Title/title_logo", title_logo(), FAM)
    reg.image("Images/Title/title_kor", title_kor(), FAM)
