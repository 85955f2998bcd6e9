"""The twelve one-shot effects as short frame animations (sheets Sprite/Fx/<name>, frames <name>_0 ... <name>_n)."""
import math

import fxdef
import shapes
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, group, tf, f, col, blob, hash01)

FAM = "fx"
KIOSK_COLORS = {"InfoCenter": P["teal"], "Alchemy": P["purple"], "WeaponSmith": P["red"], "Archery": P["green"],
                "Kitchen": P["orange"], "Armory": P["blue"], "Storage": P["wood"]}


def upgrade(name, color, k, n):
    s = 200
    d = Doc("%s_%d" % (name, k), s, s)
    u = k / (n - 1)
    c = s / 2
    a = 1 - u * 0.85
    d.add(d.glow(c, c + 20, 90 * (0.4 + u), P["yellow"], 0.6 * a))
    d.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="%s"/>'
          % (f(c), f(c + 30), f(20 + 70 * u), col(color), f(10 * (1 - u) + 2), f(a)))
    for j in range(10):   # confetti bursting up and out
        ang = math.radians(-90 + (j - 4.5) * 17)
        r = 20 + 80 * u * (0.7 + 0.5 * hash01("cf", j))
        x, y = c + math.cos(ang) * r, c + 30 + math.sin(ang) * r + 60 * u * u
        cc = [color, P["yellow"], "#ffffff", P["pink"]][j % 4]
        d.add(d.flat(rrect(x - 4, y - 2.5, 8, 5, 1), cc, ow=DETAIL * 0.6, transform=tf(rot=j * 40 + 200 * u, ox=x, oy=y), opacity=a))
    for j in range(4):
        ang = math.radians(-90 + (j - 1.5) * 40)
        r = 30 + 60 * u
        d.add(group([shapes.star_shape(d, c + math.cos(ang) * r, c + 20 + math.sin(ang) * r, 10 * (1 - u * 0.5))], opacity=a))
    return d


def merge(k, n):
    s = 140
    d = Doc("Fx_MergeProduct_%d" % k, s, s)
    u = k / (n - 1)
    a = 1 - u * 0.9
    c = s / 2
    d.add(d.glow(c, c, 70 * (0.5 + u * 0.5), "#ffffff", 0.9 * a))
    d.add(d.flat(star(c, c, 20 + 44 * u, 8 + 10 * u, 8, u * 30), P["yellow"], ow=DETAIL, opacity=a))
    for j in range(6):
        ang = math.radians(j * 60 + 20)
        r = 20 + 46 * u
        d.add(sparkle(c + math.cos(ang) * r, c + math.sin(ang) * r, 9 * (1 - u * 0.6), "#ffffff", a))
    return d


def crash(k, n):
    w, h = 180, 100
    d = Doc("Fx_Crash_%d" % k, w, h)
    u = k / (n - 1)
    a = 1 - u
    for j in range(6):
        side = -1 if j % 2 else 1
        x = w / 2 + side * (14 + 60 * u) * (0.6 + 0.2 * (j // 2))
        y = h - 18 - 30 * u * (0.5 + 0.3 * (j // 2))
        r = 12 + 10 * u + 3 * (j // 2)
        d.add(d.toon(ellipse(x, y, r, r * 0.8), "#f3e6d0", sh=2, hl=0, ow=DETAIL, opacity=a))
    for j in range(4):
        x = w / 2 + (j - 1.5) * 22 * (1 + u)
        d.add(d.flat(rrect(x - 3, h - 12 - 40 * u, 6, 6, 1), P["stone"], ow=DETAIL * 0.6, opacity=a))
    return d


def cool(k, n):
    s = 120
    d = Doc("Fx_Cool_%d" % k, s, s)
    u = k / (n - 1)
    a = 1 - u * 0.9
    c = s / 2
    d.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="%s"/>'
          % (f(c), f(c), f(16 + 40 * u), col(P["green"]), f(8 * (1 - u) + 2), f(a)))
    d.add(group([shapes.check(d, c, c, 20 * (0.6 + 0.4 * min(1, u * 3)), P["green"])], opacity=a))
    for j in range(4):
        ang = math.radians(j * 90 + 45)
        d.add(sparkle(c + math.cos(ang) * (20 + 36 * u), c + math.sin(ang) * (20 + 36 * u), 7, "#ffffff", a))
    return d


def change_cloth(k, n):
    w, h = 140, 180
    d = Doc("Fx_ChangeCloth_%d" % k, w, h)
    u = k / (n - 1)
    a = 1 - u * 0.8
    for j in range(7):   # a puff of magic smoke round the hero
        ang = math.radians(j * 51 + 140 * u)
        x, y = w / 2 + math.cos(ang) * 44, h - 60 + math.sin(ang) * 50 - 40 * u
        d.add(d.toon(ellipse(x, y, 18 + 8 * u), lighter(P["purple"], 0.6), sh=2, hl=0, ow=DETAIL, opacity=a * 0.9))
    for j in range(6):
        ang = math.radians(j * 60 + 300 * u)
        x, y = w / 2 + math.cos(ang) * 36, h - 70 - 80 * u + math.sin(ang) * 20
        d.add(sparkle(x, y, 8, [P["yellow"], "#ffffff", P["pink"]][j % 3], a))
    return d


def feeding(k, n):
    w, h = 200, 150
    d = Doc("Fx_Dungeon_Feeding_%d" % k, w, h)
    u = k / (n - 1)
    a = 1 - u * 0.85
    for j in range(5):
        x = 30 + j * 35 + 8 * math.sin(u * 6 + j)
        y = h - 20 - 110 * u * (0.7 + 0.1 * j)
        d.add(group([shapes.heart(d, x, y, 12 - j % 2 * 3)], opacity=a))
    for j in range(4):
        d.add(sparkle(20 + j * 52, h - 40 - 90 * u, 8, P["yellow"], a))
    return d


def frames(name):
    n = fxdef.FX[name][0]
    if name.startswith("Fx_Upgrade_"):
        color = KIOSK_COLORS[name[len("Fx_Upgrade_"):]]
        return [upgrade(name, color, k, n) for k in range(n)]
    maker = {"Fx_MergeProduct": merge, "Fx_Crash": crash, "Fx_Cool": cool, "Fx_ChangeCloth": change_cloth,
             "Fx_Dungeon_Feeding": feeding}[name]
    return [maker(k, n) for k in range(n)]


def build(reg):
    for name in fxdef.FX:
        reg.sheet("Sprite/Fx/" + name, frames(name), FAM)
