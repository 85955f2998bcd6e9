"""Upgrade icons, one per upgrade row (Images/Upgrade/upgrade_<ID>): kiosk upgrades on a warm badge, storage on
wood, the info center's gem-priced level upgrades on a violet badge."""
import shapes
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, rrect, ellipse, poly, star, line, curve, dot, sparkle,
                 group, tf, f, text)

FAM = "upgrades"
S = 96


def badge(d, color):
    return group([d.toon(rrect(4, 4, S - 8, S - 8, 22), color, sh=4, hl=2),
                  d.flat(rrect(12, 10, S - 24, 10, 5), "#ffffff", ow=0, opacity=0.3)])


def slots(d, n, color):
    out = []
    for k in range(n):
        x, y = 22 + (k % 3) * 18, 30 + (k // 3) * 18
        out.append(d.toon(rrect(x, y, 15, 15, 4), color, sh=1.5, hl=0.8, ow=DETAIL))
    return group(out)


def icon(k):
    d = Doc("upgrade_%d" % k, S, S)
    c = S / 2
    kiosk = k <= 6
    d.add(badge(d, P["orange"] if kiosk else (P["wood"] if k == 7 else P["purple"])))
    if k == 0:    # more inventory slots
        d.add(slots(d, 6, P["cream"]))
        d.add(shapes.up_arrow(d, 70, 66, 16))
    elif k == 1:  # more sale slots: a shelf
        d.add(d.toon(rrect(18, 58, 60, 8, 3), P["wood_dark"], sh=1.5, hl=0.8))
        for j, col_ in enumerate((P["red"], P["blue"], P["green"])):
            d.add(shapes.gem(d, 28 + j * 20, 46, 8, col_))
        d.add(shapes.up_arrow(d, 72, 70, 14))
    elif k == 2:  # recipe discount
        d.add(d.toon(poly([(20, 40), (36, 24), (76, 24), (76, 68), (36, 68), (20, 52)]), P["red"], sh=3, hl=1.5,
                     transform=tf(rot=-15, ox=c, oy=c)))
        d.add(dot(31, 44, 4, P["cream"]))
        d.add(text(c + 8, c + 12, "%", 32, "#ffffff", INK, 5))
    elif k == 3:  # faster restocking
        d.add(shapes.hourglass(d, c - 4, c, 26))
        d.add(shapes.arrow(d, 70, 70, 14, P["green"], -1))
    elif k == 4:  # selling price rise
        d.add(shapes.coin(d, c - 6, c + 6, 22))
        d.add(shapes.up_arrow(d, 70, 40, 16))
    elif k == 5:  # product level bonus
        d.add(shapes.star_shape(d, c - 4, c + 4, 26))
        d.add(text(70, 76, "+1", 22, P["green"], INK, 5))
    elif k == 6:  # more free products
        d.add(shapes.gift_box(d, c, c + 8, 26, P["green"], P["yellow"]))
        d.add(text(72, 32, "+", 26, "#ffffff", INK, 5))
    elif k == 7:  # storage boxes
        d.add(shapes.crate(d, c - 12, c + 14, 16))
        d.add(shapes.crate(d, c + 14, c + 14, 16))
        d.add(shapes.crate(d, c + 1, c - 12, 16))
    elif k == 8:  # entrance ticket
        d.add(shapes.ticket(d, c, c, 26, P["teal"], mark="star"))
        d.add(shapes.up_arrow(d, 72, 72, 13))
    elif k == 9:  # exit fee (VAT)
        d.add(shapes.coin_stack(d, c - 8, c + 4, 22))
        d.add(text(70, 70, "%", 26, P["yellow"], INK, 5))
    elif k == 10:  # starting level of new heroes
        d.add(shapes.hero_badge(d, c - 4, c + 4, 28))
        d.add(shapes.up_arrow(d, 72, 70, 14))
    elif k == 11:  # welcome mat
        d.add(d.toon(rrect(16, 44, 64, 30, 8), P["red"], sh=3, hl=1.5))
        d.add(d.flat(rrect(22, 50, 52, 18, 5), P["yellow"], ow=DETAIL))
        d.add(shapes.heart(d, c, 59, 7))
    elif k == 12:  # heroes arrive more often
        d.add(shapes.clock(d, c - 4, c, 26))
        d.add(shapes.hero_badge(d, 70, 68, 14))
    else:          # vending machine of offline earnings
        d.add(d.toon(rrect(26, 18, 44, 62, 6), P["blue"], sh=3, hl=1.5))
        d.add(d.flat(rrect(32, 24, 32, 28, 4), P["sky_light"], ow=DETAIL))
        for j in range(3):
            d.add(dot(38 + j * 10, 38, 3.5, [P["red"], P["green"], P["yellow"]][j]))
        d.add(d.flat(rrect(34, 60, 28, 8, 3), "#3a2a33", ow=DETAIL))
        d.add(shapes.coin(d, 72, 72, 11))
    return d


def build(reg):
    for k in range(14):
        reg.image("Images/Upgrade/upgrade_%d" % k, icon(k), FAM)
