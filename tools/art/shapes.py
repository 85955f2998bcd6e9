"""Reusable drawings shared by several families (coins, gems, stars, locks, gift boxes, feeds...), each sized by r."""
import math

from svg import (P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, rounded_star,
                 line, curve, dot, sparkle, text, group, tf, f, col, blob)


def coin(d, cx, cy, r, face="gold"):
    base = P["gold"] if face == "gold" else face
    out = [d.toon(ellipse(cx, cy, r), base, sh=r * 0.14, hl=r * 0.07),
           d.flat(ellipse(cx, cy, r * 0.7), lighter(base, 0.25), ow=DETAIL, stroke=darker(base, 0.45)),
           d.toon(star(cx, cy + r * 0.02, r * 0.42, r * 0.19, 5), darker(base, 0.12), sh=r * 0.05, hl=0,
                  ow=DETAIL * 0.8, stroke=darker(base, 0.5)),
           sparkle(cx - r * 0.5, cy - r * 0.5, r * 0.28, "#ffffff", 0.9)]
    return group(out)


def coin_stack(d, cx, cy, r, n=3):
    out = []
    for i in range(n):
        y = cy + r * 0.6 - i * r * 0.32
        out.append(d.toon(ellipse(cx, y, r, r * 0.42), P["gold"], sh=r * 0.08, hl=r * 0.05))
    out.append(coin(d, cx, cy - r * 0.3 - (n - 1) * r * 0.32 + r * 0.2, r * 0.75))
    return group(out)


def gem(d, cx, cy, r, color=None):
    c = col(color or P["gem"])
    top = cy - r * 0.62
    mid = cy - r * 0.18
    pts = [(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r, mid), (cx, cy + r * 0.9), (cx - r, mid)]
    out = [d.toon(poly(pts), c, sh=r * 0.12, hl=r * 0.06)]
    # facets
    out.append(d.flat(poly([(cx - r * 0.55, top), (cx - r * 0.25, mid), (cx - r, mid)]), lighter(c, 0.35), ow=0))
    out.append(d.flat(poly([(cx - r * 0.25, mid), (cx + r * 0.25, mid), (cx, cy + r * 0.9)]), lighter(c, 0.15), ow=0))
    out.append(d.flat(poly([(cx + r * 0.55, top), (cx + r * 0.25, mid), (cx + r, mid)]), darker(c, 0.2), ow=0))
    out.append(line([(cx - r, mid), (cx + r, mid)], darker(c, 0.6), DETAIL * 0.8))
    out.append(line([(cx - r * 0.25, mid), (cx, cy + r * 0.9), (cx + r * 0.25, mid)], darker(c, 0.5), DETAIL * 0.7))
    out.append(line([(cx - r * 0.55, top), (cx - r * 0.25, mid)], darker(c, 0.5), DETAIL * 0.7))
    out.append(line([(cx + r * 0.55, top), (cx + r * 0.25, mid)], darker(c, 0.5), DETAIL * 0.7))
    out.append(d.flat(poly(pts), "none", ow=OUTLINE * min(1, r / 20)))
    out.append(sparkle(cx - r * 0.35, cy - r * 0.35, r * 0.3))
    return group(out)


def honor(d, cx, cy, r):
    """Honor: a violet medal with a laurel and a star."""
    c = P["honor"]
    out = []
    # ribbon tails
    out.append(d.toon(poly([(cx - r * 0.55, cy + r * 0.2), (cx - r * 0.8, cy + r * 1.0), (cx - r * 0.45, cy + r * 0.85),
                            (cx - r * 0.25, cy + r * 1.05), (cx - r * 0.1, cy + r * 0.3)]), P["red"], sh=r * 0.06, hl=0))
    out.append(d.toon(poly([(cx + r * 0.55, cy + r * 0.2), (cx + r * 0.8, cy + r * 1.0), (cx + r * 0.45, cy + r * 0.85),
                            (cx + r * 0.25, cy + r * 1.05), (cx + r * 0.1, cy + r * 0.3)]), P["red"], sh=r * 0.06, hl=0))
    out.append(d.toon(rounded_star(cx, cy - r * 0.05, r * 0.95, r * 0.78, 12), c, sh=r * 0.12, hl=r * 0.06))
    out.append(d.flat(ellipse(cx, cy - r * 0.05, r * 0.6), lighter(c, 0.3), ow=DETAIL, stroke=darker(c, 0.5)))
    out.append(d.toon(star(cx, cy - r * 0.05, r * 0.42, r * 0.18, 5), P["yellow"], sh=r * 0.05, hl=0, ow=DETAIL))
    out.append(sparkle(cx - r * 0.45, cy - r * 0.5, r * 0.25))
    return group(out)


def star_shape(d, cx, cy, r, on=True, half=False):
    if on:
        out = [d.toon(rounded_star(cx, cy + r * 0.06, r, r * 0.48), P["yellow"], sh=r * 0.12, hl=r * 0.07),
               sparkle(cx - r * 0.28, cy - r * 0.2, r * 0.22)]
        return group(out)
    base = d.toon(rounded_star(cx, cy + r * 0.06, r, r * 0.48), "#8b8398", sh=r * 0.1, hl=0, light=False)
    if not half:
        return base
    cid = d.clip(rrect(cx - r * 1.2, cy - r * 1.2, r * 1.2, r * 2.4))
    filled = d.toon(rounded_star(cx, cy + r * 0.06, r, r * 0.48), P["yellow"], sh=r * 0.12, hl=r * 0.07, outline=False)
    return group([base, '<g clip-path="url(#%s)">%s</g>' % (cid, filled),
                  d.flat(rounded_star(cx, cy + r * 0.06, r, r * 0.48), "none")])


def lock(d, cx, cy, r, color=None):
    c = col(color or P["gold"])
    out = [curve("M%s %s v%s a%s %s 0 0 1 %s 0 v%s" % (f(cx - r * 0.45), f(cy), f(-r * 0.3), f(r * 0.45), f(r * 0.45),
                                                     f(r * 0.9), f(r * 0.3)), INK, r * 0.34),
           curve("M%s %s v%s a%s %s 0 0 1 %s 0 v%s" % (f(cx - r * 0.45), f(cy), f(-r * 0.3), f(r * 0.45), f(r * 0.45),
                                                     f(r * 0.9), f(r * 0.3)), P["iron"], r * 0.18),
           d.toon(rrect(cx - r * 0.75, cy - r * 0.1, r * 1.5, r * 1.1, r * 0.22), c, sh=r * 0.12, hl=r * 0.06),
           d.flat(ellipse(cx, cy + r * 0.32, r * 0.16), INK, ow=0),
           d.flat(rrect(cx - r * 0.06, cy + r * 0.35, r * 0.12, r * 0.32, r * 0.05), INK, ow=0)]
    return group(out)


def heart(d, cx, cy, r, color=None):
    c = col(color or P["red"])
    path = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s z" % (
        f(cx), f(cy + r * 0.85),
        f(cx - r * 0.4), f(cy + r * 0.55), f(cx - r * 1.0), f(cy + r * 0.2), f(cx - r * 0.95), f(cy - r * 0.3),
        f(cx - r * 0.9), f(cy - r * 0.85), f(cx - r * 0.2), f(cy - r * 0.95), f(cx), f(cy - r * 0.45),
        f(cx + r * 0.2), f(cy - r * 0.95), f(cx + r * 0.9), f(cy - r * 0.85), f(cx + r * 0.95), f(cy - r * 0.3),
        f(cx + r * 1.0), f(cy + r * 0.2), f(cx + r * 0.4), f(cy + r * 0.55), f(cx), f(cy + r * 0.85)))
    return group([d.toon(path, c, sh=r * 0.12, hl=r * 0.07), sparkle(cx - r * 0.5, cy - r * 0.45, r * 0.25)])


def gift_box(d, cx, cy, r, body=None, ribbon=None, lid_open=0.0, top_only=False, bottom_only=False):
    """A wrapped box; lid_open lifts and tilts the lid (0 shut, 1 open)."""
    body = col(body or P["red"])
    ribbon = col(ribbon or P["yellow"])
    out = []
    if not top_only:
        out.append(d.toon(rrect(cx - r * 0.8, cy - r * 0.2, r * 1.6, r * 1.0, r * 0.1), body, sh=r * 0.12, hl=r * 0.05))
        out.append(d.flat(rrect(cx - r * 0.16, cy - r * 0.2, r * 0.32, r * 1.0), ribbon, ow=DETAIL))
    if not bottom_only:
        ly = cy - r * 0.2 - lid_open * r * 0.6
        rot = -lid_open * 18
        lid = [d.toon(rrect(cx - r * 0.92, ly - r * 0.34, r * 1.84, r * 0.4, r * 0.1), lighter(body, 0.1),
                      sh=r * 0.08, hl=r * 0.05),
               d.flat(rrect(cx - r * 0.18, ly - r * 0.34, r * 0.36, r * 0.4), ribbon, ow=DETAIL),
               d.toon(smooth([(cx, ly - r * 0.32), (cx - r * 0.5, ly - r * 0.75), (cx - r * 0.6, ly - r * 0.4)]), ribbon,
                      sh=r * 0.05, hl=0),
               d.toon(smooth([(cx, ly - r * 0.32), (cx + r * 0.5, ly - r * 0.75), (cx + r * 0.6, ly - r * 0.4)]), ribbon,
                      sh=r * 0.05, hl=0),
               d.toon(ellipse(cx, ly - r * 0.36, r * 0.14), darker(ribbon, 0.1), sh=r * 0.03, hl=0)]
        out.append(group(lid, tf(rot=rot, ox=cx - r * 0.9, oy=ly)))
    return group(out)


def ticket(d, cx, cy, r, color=None, mark="shirt"):
    c = col(color or P["pink"])
    w, h = r * 1.8, r * 1.1
    x, y = cx - w / 2, cy - h / 2
    nr = r * 0.16
    path = ("M%s %s h%s v%s a%s %s 0 0 0 0 %s v%s h%s v%s a%s %s 0 0 0 0 %s z" % (
        f(x), f(y), f(w), f(h / 2 - nr), f(nr), f(nr), f(2 * nr), f(h / 2 - nr), f(-w), f(-(h / 2 - nr)), f(nr), f(nr),
        f(-2 * nr)))
    out = [d.toon(path, c, sh=r * 0.1, hl=r * 0.05),
           line([(cx + r * 0.45, y + r * 0.12), (cx + r * 0.45, y + h - r * 0.12)], darker(c, 0.5), DETAIL, dash="3 3")]
    if mark == "shirt":
        s = r * 0.42
        sx, sy = cx - r * 0.25, cy
        out.append(d.toon(poly([(sx - s * 0.4, sy - s * 0.8), (sx - s, sy - s * 0.4), (sx - s * 0.75, sy - s * 0.05),
                                (sx - s * 0.5, sy - s * 0.2), (sx - s * 0.5, sy + s * 0.8), (sx + s * 0.5, sy + s * 0.8),
                                (sx + s * 0.5, sy - s * 0.2), (sx + s * 0.75, sy - s * 0.05), (sx + s, sy - s * 0.4),
                                (sx + s * 0.4, sy - s * 0.8), (sx, sy - s * 0.55)]), "#ffffff", sh=s * 0.1, hl=0,
                           ow=DETAIL))
    else:
        out.append(d.toon(star(cx - r * 0.25, cy, r * 0.36, r * 0.16), P["yellow"], sh=r * 0.04, hl=0, ow=DETAIL))
    return group(out)


def check(d, cx, cy, r, color=None):
    c = col(color or P["green"])
    pts = [(cx - r * 0.8, cy), (cx - r * 0.25, cy + r * 0.55), (cx + r * 0.85, cy - r * 0.6)]
    return group([line(pts, INK, r * 0.5), line(pts, c, r * 0.28)])


def cross(d, cx, cy, r, color=None):
    c = col(color or "#ffffff")
    a = [(cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6)]
    b = [(cx + r * 0.6, cy - r * 0.6), (cx - r * 0.6, cy + r * 0.6)]
    return group([line(a, INK, r * 0.5), line(b, INK, r * 0.5), line(a, c, r * 0.28), line(b, c, r * 0.28)])


def arrow(d, cx, cy, r, color=None, direction=1):
    c = col(color or P["yellow"])
    k = direction
    pts = [(cx - k * r * 0.7, cy - r * 0.3), (cx + k * r * 0.05, cy - r * 0.3), (cx + k * r * 0.05, cy - r * 0.75),
           (cx + k * r * 0.8, cy), (cx + k * r * 0.05, cy + r * 0.75), (cx + k * r * 0.05, cy + r * 0.3),
           (cx - k * r * 0.7, cy + r * 0.3)]
    return d.toon(poly(pts), c, sh=r * 0.1, hl=r * 0.05)


def up_arrow(d, cx, cy, r, color=None):
    c = col(color or P["green"])
    pts = [(cx - r * 0.3, cy + r * 0.7), (cx - r * 0.3, cy - r * 0.05), (cx - r * 0.75, cy - r * 0.05), (cx, cy - r * 0.8),
           (cx + r * 0.75, cy - r * 0.05), (cx + r * 0.3, cy - r * 0.05), (cx + r * 0.3, cy + r * 0.7)]
    return d.toon(poly(pts), c, sh=r * 0.1, hl=r * 0.05)


def hourglass(d, cx, cy, r):
    out = [d.toon(poly([(cx - r * 0.55, cy - r * 0.75), (cx + r * 0.55, cy - r * 0.75), (cx + r * 0.08, cy),
                        (cx + r * 0.55, cy + r * 0.75), (cx - r * 0.55, cy + r * 0.75), (cx - r * 0.08, cy)]),
                  P["sky_light"], sh=r * 0.06, hl=r * 0.04),
           d.flat(poly([(cx - r * 0.32, cy + r * 0.7), (cx + r * 0.32, cy + r * 0.7), (cx, cy + r * 0.35)]), P["gold"],
                  ow=0),
           d.flat(poly([(cx - r * 0.3, cy - r * 0.45), (cx + r * 0.3, cy - r * 0.45), (cx, cy - r * 0.1)]), P["gold"], ow=0),
           d.toon(rrect(cx - r * 0.75, cy - r * 0.95, r * 1.5, r * 0.24, r * 0.08), P["wood"], sh=r * 0.05, hl=0),
           d.toon(rrect(cx - r * 0.75, cy + r * 0.72, r * 1.5, r * 0.24, r * 0.08), P["wood"], sh=r * 0.05, hl=0)]
    return group(out)


def clock(d, cx, cy, r, color=None):
    c = col(color or P["sky_light"])
    out = [d.toon(ellipse(cx, cy, r), P["blue"], sh=r * 0.1, hl=r * 0.05),
           d.flat(ellipse(cx, cy, r * 0.75), c, ow=DETAIL)]
    for i in range(12):
        a = math.radians(i * 30)
        out.append(dot(cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6, r * 0.05, INK))
    out.append(line([(cx, cy), (cx, cy - r * 0.5)], INK, r * 0.1))
    out.append(line([(cx, cy), (cx + r * 0.38, cy + r * 0.1)], INK, r * 0.1))
    out.append(dot(cx, cy, r * 0.09, P["red"]))
    return group(out)


def crate(d, cx, cy, r, color=None):
    c = col(color or P["wood"])
    out = [d.toon(rrect(cx - r, cy - r * 0.8, r * 2, r * 1.6, r * 0.1), c, sh=r * 0.12, hl=r * 0.05),
           d.flat(rrect(cx - r * 0.8, cy - r * 0.6, r * 1.6, r * 1.2, r * 0.04), darker(c, 0.12), ow=DETAIL),
           line([(cx - r * 0.8, cy - r * 0.6), (cx + r * 0.8, cy + r * 0.6)], INK, DETAIL * 2.2),
           line([(cx - r * 0.8, cy - r * 0.6), (cx + r * 0.8, cy + r * 0.6)], lighter(c, 0.2), DETAIL * 1.1)]
    return group(out)


def meat(d, cx, cy, r):
    out = [d.toon(rrect(cx + r * 0.25, cy - r * 0.12, r * 0.8, r * 0.24, r * 0.1), P["cream"], sh=r * 0.05, hl=0,
                  transform=tf(rot=-35, ox=cx, oy=cy)),
           d.toon(ellipse(cx + r * 0.95, cy - r * 0.62, r * 0.17), P["cream"], sh=r * 0.04, hl=0),
           d.toon(ellipse(cx + r * 0.75, cy - r * 0.78, r * 0.17), P["cream"], sh=r * 0.04, hl=0),
           d.toon(blob(cx - r * 0.2, cy + r * 0.15, r * 0.72, r * 0.6, 9, 0.08, 3), "#c2553a", sh=r * 0.12, hl=r * 0.06),
           d.flat(blob(cx - r * 0.25, cy + r * 0.1, r * 0.42, r * 0.32, 7, 0.1, 4), "#e88a62", ow=0),
           sparkle(cx - r * 0.5, cy - r * 0.15, r * 0.2)]
    return group(out)


def coffee(d, cx, cy, r):
    out = [curve("M%s %s a%s %s 0 1 1 0 %s" % (f(cx + r * 0.5), f(cy - r * 0.2), f(r * 0.32), f(r * 0.32), f(r * 0.64)),
                 INK, r * 0.26),
           curve("M%s %s a%s %s 0 1 1 0 %s" % (f(cx + r * 0.5), f(cy - r * 0.2), f(r * 0.32), f(r * 0.32), f(r * 0.64)),
                 P["white"], r * 0.12),
           d.toon(poly([(cx - r * 0.65, cy - r * 0.45), (cx + r * 0.55, cy - r * 0.45), (cx + r * 0.42, cy + r * 0.65),
                        (cx - r * 0.52, cy + r * 0.65)]), P["white"], sh=r * 0.1, hl=r * 0.05),
           d.flat(ellipse(cx - r * 0.05, cy - r * 0.45, r * 0.6, r * 0.13), "#7a4a2a", ow=DETAIL),
           d.flat(rrect(cx - r * 0.6, cy - r * 0.05, r * 1.12, r * 0.18), P["red"], ow=0),
           curve("M%s %s q%s %s 0 %s q%s %s 0 %s" % (f(cx - r * 0.25), f(cy - r * 0.65), f(r * 0.15), f(-r * 0.12),
                                                   f(-r * 0.25), f(-r * 0.15), f(-r * 0.12), f(-r * 0.25)),
                 P["white"], r * 0.08, 0.9),
           curve("M%s %s q%s %s 0 %s q%s %s 0 %s" % (f(cx + r * 0.15), f(cy - r * 0.65), f(r * 0.15), f(-r * 0.12),
                                                   f(-r * 0.25), f(-r * 0.15), f(-r * 0.12), f(-r * 0.25)),
                 P["white"], r * 0.08, 0.9)]
    return group(out)


def conch(d, cx, cy, r):
    """A spiral sea shell (the music feed)."""
    c = "#ffc2a8"
    body = smooth([(cx - r * 0.9, cy + r * 0.45), (cx - r * 0.55, cy - r * 0.55), (cx + r * 0.2, cy - r * 0.85),
                   (cx + r * 0.85, cy - r * 0.25), (cx + r * 0.7, cy + r * 0.5), (cx, cy + r * 0.8)], True, 0.8)
    out = [d.toon(body, c, sh=r * 0.12, hl=r * 0.06)]
    spiral = "M%s %s a%s %s 0 1 1 %s %s a%s %s 0 1 1 %s %s a%s %s 0 1 1 %s %s" % (
        f(cx + r * 0.1), f(cy), f(r * 0.45), f(r * 0.45), f(r * 0.6), f(-r * 0.2), f(r * 0.3), f(r * 0.3), f(-r * 0.4),
        f(r * 0.1), f(r * 0.15), f(r * 0.15), f(r * 0.2), f(-r * 0.05))
    out.append(curve(spiral, darker(c, 0.45), DETAIL * 1.1))
    for i in range(4):
        a = math.radians(200 + i * 22)
        out.append(line([(cx - r * 0.2 + math.cos(a) * r * 0.3, cy + r * 0.2 + math.sin(a) * r * 0.3),
                         (cx - r * 0.2 + math.cos(a) * r * 0.7, cy + r * 0.2 + math.sin(a) * r * 0.7)],
                        darker(c, 0.35), DETAIL))
    out.append(d.toon(poly([(cx - r * 0.9, cy + r * 0.45), (cx - r * 1.05, cy + r * 0.8), (cx - r * 0.6, cy + r * 0.7)]),
                      lighter(c, 0.2), sh=r * 0.04, hl=0, ow=DETAIL))
    out.append(sparkle(cx + r * 0.35, cy - r * 0.4, r * 0.2))
    return group(out)


def book(d, cx, cy, r, color=None):
    c = col(color or P["blue"])
    out = [d.toon(rrect(cx - r * 0.8, cy - r * 0.7, r * 1.6, r * 1.4, r * 0.1), c, sh=r * 0.1, hl=r * 0.05),
           d.flat(rrect(cx - r * 0.7, cy + r * 0.5, r * 1.45, r * 0.16), P["cream"], ow=DETAIL),
           d.flat(rrect(cx - r * 0.8, cy - r * 0.7, r * 0.3, r * 1.4, r * 0.08), darker(c, 0.25), ow=DETAIL),
           d.toon(star(cx + r * 0.12, cy - r * 0.05, r * 0.32, r * 0.14), P["yellow"], sh=r * 0.03, hl=0, ow=DETAIL)]
    return group(out)


def music_note(d, cx, cy, r, color=None, double=False):
    c = col(color or P["purple"])
    out = []
    if double:
        out.append(d.toon(poly([(cx - r * 0.35, cy - r * 0.7), (cx + r * 0.65, cy - r * 0.95), (cx + r * 0.65, cy - r * 0.7),
                                (cx - r * 0.35, cy - r * 0.45)]), c, sh=r * 0.04, hl=0, ow=DETAIL * 1.2))
        out.append(d.toon(rrect(cx + r * 0.55, cy - r * 0.9, r * 0.14, r * 1.45), c, sh=0.5, hl=0, ow=DETAIL * 1.2))
        out.append(d.toon(ellipse(cx + r * 0.4, cy + r * 0.58, r * 0.3, r * 0.22), c, sh=r * 0.05, hl=0,
                          transform=tf(rot=-20, ox=cx + r * 0.4, oy=cy + r * 0.58)))
    out.append(d.toon(rrect(cx - r * 0.42, cy - r * 0.7, r * 0.14, r * 1.35), c, sh=0.5, hl=0, ow=DETAIL * 1.2))
    if not double:
        out.append(d.toon(smooth([(cx - r * 0.3, cy - r * 0.7), (cx + r * 0.3, cy - r * 0.4), (cx + r * 0.2, cy),
                                  (cx + r * 0.1, cy - r * 0.3), (cx - r * 0.3, cy - r * 0.45)]), c, sh=r * 0.04, hl=0,
                          ow=DETAIL * 1.2))
    out.append(d.toon(ellipse(cx - r * 0.55, cy + r * 0.62, r * 0.3, r * 0.22), c, sh=r * 0.05, hl=0,
                      transform=tf(rot=-20, ox=cx - r * 0.55, oy=cy + r * 0.62)))
    return group(out)


def bubble_path(cx, cy, rx, ry, tail=(0, 1)):
    """A speech bubble; tail direction (0, 1) points down."""
    tx, ty = tail
    base = smooth([(cx - rx, cy), (cx - rx * 0.7, cy - ry * 0.7), (cx, cy - ry), (cx + rx * 0.7, cy - ry * 0.7),
                   (cx + rx, cy), (cx + rx * 0.7, cy + ry * 0.7), (cx, cy + ry), (cx - rx * 0.7, cy + ry * 0.7)])
    tip = (cx - rx * 0.25 + tx * rx * 0.1, cy + ry + ty * ry * 0.45)
    t = poly([(cx - rx * 0.45, cy + ry * 0.6), tip, (cx - rx * 0.05, cy + ry * 0.8)])
    return base, t


def speech_bubble(d, cx, cy, rx, ry, fill="#ffffff"):
    base, t = bubble_path(cx, cy, rx, ry)
    return group([d.toon(t, fill, sh=1.5, hl=0), d.toon(base, fill, sh=rx * 0.08, hl=rx * 0.04),
                  d.flat(t, fill, outline=False, transform=tf(0, -2))])


def hero_badge(d, cx, cy, r):
    """A little hero head in a helmet, for hero-related icons."""
    out = [d.toon(ellipse(cx, cy + r * 0.1, r * 0.7, r * 0.66), P["skin"], sh=r * 0.08, hl=r * 0.04),
           d.toon("M%s %s a%s %s 0 0 1 %s 0 z" % (f(cx - r * 0.78), f(cy - r * 0.02), f(r * 0.78), f(r * 0.78), f(r * 1.56)),
                  P["steel"], sh=r * 0.08, hl=r * 0.05),
           d.toon(rrect(cx - r * 0.1, cy - r * 0.95, r * 0.2, r * 0.35, r * 0.08), P["red"], sh=r * 0.03, hl=0, ow=DETAIL),
           dot(cx - r * 0.25, cy + r * 0.2, r * 0.09, INK), dot(cx + r * 0.25, cy + r * 0.2, r * 0.09, INK),
           curve("M%s %s q%s %s %s 0" % (f(cx - r * 0.18), f(cy + r * 0.42), f(r * 0.18), f(r * 0.16), f(r * 0.36)),
                 INK, DETAIL)]
    return group(out)


def gear(d, cx, cy, r, color=None):
    c = col(color or P["gray"])
    pts = []
    n = 8
    for i in range(n * 4):
        a = 2 * math.pi * i / (n * 4)
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return group([d.toon(poly(pts), c, sh=r * 0.1, hl=r * 0.05), d.flat(ellipse(cx, cy, r * 0.32), P["cream"])])


def trophy_cup(d, cx, cy, r, color=None, gems=0):
    c = col(color or P["gold"])
    out = [d.toon(rrect(cx - r * 0.55, cy + r * 0.62, r * 1.1, r * 0.28, r * 0.06), P["wood_dark"], sh=r * 0.05, hl=0),
           d.toon(rrect(cx - r * 0.14, cy + r * 0.22, r * 0.28, r * 0.45), c, sh=r * 0.05, hl=0),
           curve("M%s %s q%s %s %s %s" % (f(cx - r * 0.58), f(cy - r * 0.6), f(-r * 0.55), f(r * 0.1), f(r * 0.05),
                                          f(r * 0.62)), INK, r * 0.2),
           curve("M%s %s q%s %s %s %s" % (f(cx + r * 0.58), f(cy - r * 0.6), f(r * 0.55), f(r * 0.1), f(-r * 0.05),
                                          f(r * 0.62)), INK, r * 0.2),
           curve("M%s %s q%s %s %s %s" % (f(cx - r * 0.58), f(cy - r * 0.6), f(-r * 0.55), f(r * 0.1), f(r * 0.05),
                                          f(r * 0.62)), c, r * 0.09),
           curve("M%s %s q%s %s %s %s" % (f(cx + r * 0.58), f(cy - r * 0.6), f(r * 0.55), f(r * 0.1), f(-r * 0.05),
                                          f(r * 0.62)), c, r * 0.09),
           d.toon("M%s %s h%s q%s %s %s %s q%s %s %s %s z" % (f(cx - r * 0.65), f(cy - r * 0.8), f(r * 1.3), f(0),
                                                           f(r * 0.95), f(-r * 0.65), f(r * 1.05), f(-r * 0.65),
                                                           f(-r * 0.1), f(-r * 0.65), f(-r * 1.05)), c, sh=r * 0.12,
                  hl=r * 0.06),
           d.toon(rrect(cx - r * 0.32, cy + r * 0.5, r * 0.64, r * 0.16, r * 0.05), c, sh=r * 0.03, hl=0, ow=DETAIL)]
    for i in range(gems):
        gx = cx + (i - (gems - 1) / 2) * r * 0.3
        out.append(d.toon(ellipse(gx, cy - r * 0.4, r * 0.1), [P["red"], P["gem"], P["green"], P["purple"], P["pink"]][i % 5],
                          sh=r * 0.02, hl=0, ow=DETAIL * 0.8))
    out.append(sparkle(cx - r * 0.35, cy - r * 0.55, r * 0.2))
    return group(out)


def medal(d, cx, cy, r, color=None):
    """A medal on a ribbon: the achievements button."""
    c = col(color or P["gold"])
    out = [d.toon(poly([(cx - r * 0.62, cy - r * 0.95), (cx - r * 0.2, cy - r * 0.95), (cx + r * 0.12, cy - r * 0.1),
                        (cx - r * 0.28, cy + r * 0.05)]), P["red"], sh=r * 0.05, hl=0),
           d.toon(poly([(cx + r * 0.62, cy - r * 0.95), (cx + r * 0.2, cy - r * 0.95), (cx - r * 0.12, cy - r * 0.1),
                        (cx + r * 0.28, cy + r * 0.05)]), P["blue"], sh=r * 0.05, hl=0),
           d.toon(ellipse(cx, cy + r * 0.35, r * 0.58), c, sh=r * 0.1, hl=r * 0.05),
           d.toon(star(cx, cy + r * 0.38, r * 0.34, r * 0.15, 5), P["cream"], sh=0, hl=0, ow=DETAIL)]
    return group(out)


def podium(d, cx, cy, r):
    """Three steps of a podium with a star over the first: the leaderboards button."""
    w = r * 0.62
    out = [d.toon(rrect(cx - w * 1.5, cy + r * 0.05, w, r * 0.75, r * 0.06), P["blue"], sh=r * 0.05, hl=0),
           d.toon(rrect(cx + w * 0.5, cy + r * 0.3, w, r * 0.5, r * 0.06), P["orange"], sh=r * 0.05, hl=0),
           d.toon(rrect(cx - w * 0.5, cy - r * 0.3, w, r * 1.1, r * 0.06), P["red"], sh=r * 0.05, hl=0),
           d.toon(star(cx, cy - r * 0.7, r * 0.32, r * 0.14, 5), P["yellow"], sh=0, hl=0, ow=DETAIL)]
    return group(out)
