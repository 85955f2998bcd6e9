"""Product icons of the six kiosks (30 levels each) and what heroes hold or wear of them; gift boxes; the meal.

A level reads at a glance: the tier (five levels each) sets the material, the glow behind the item and the number
of sparkles, and the shape grows richer (more parts, gems, trims) with the level inside the tier.
"""
import math

import outfit_draw
import rigdef
import shapes
from svg import (Doc, P, INK, DETAIL, OUTLINE, TIERS, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line,
                 curve, dot, sparkle, group, tf, f, col, blob, hash01, hsv, load_params, tier_of, rounded_star)

FAM = "products"
PR = load_params("products.json")
OUT = load_params("outfits.json")
S = PR["icon_size"]


def aura(d, level, cx=S / 2, cy=S / 2):
    """The tier's glow and sparkles behind and around an icon."""
    t = tier_of(level)
    out = []
    if t >= 1:
        out.append(d.glow(cx, cy, S * 0.52, TIERS["badge"][t], 0.35 + 0.08 * t))
    if t >= 4:
        rays = []
        for i in range(12):
            a = math.radians(i * 30 + 15 * (level % 2))
            rays.append(poly([(cx, cy), (cx + math.cos(a - 0.09) * S * 0.5, cy + math.sin(a - 0.09) * S * 0.5),
                              (cx + math.cos(a + 0.09) * S * 0.5, cy + math.sin(a + 0.09) * S * 0.5)]))
        out.append('<path d="%s" fill="%s" fill-opacity="0.22"/>' % (" ".join(rays), col(TIERS["badge"][t])))
    return group(out)


def twinkles(d, level):
    t = tier_of(level)
    spots = [(14, 18), (84, 24), (80, 82), (18, 80), (50, 8)]
    return group([sparkle(x, y, 4 + t * 0.6, "#ffffff", 0.95) for x, y in spots[:t]])


def metal(level):
    return col(TIERS["metal"][tier_of(level)])


def gem_color(level):
    return [P["red"], P["gem"], P["green"], P["purple"], P["orange"], P["pink"]][level % 6]


# ---------------------------------------------------------------- weapon smith: swords

def sword_kind(level):
    if level in PR["weapon"]["heavy_levels"]:
        return "heavy"
    if level in PR["weapon"]["mid_levels"]:
        return "mid"
    return "light"


def sword(d, level, length):
    """A sword pointing up, grip centred on x = 0, y = 0 at the middle of the grip (y down). length: blade length."""
    kind = sword_kind(level)
    t = tier_of(level)
    blade = PR["weapon"]["blades"][(level + t) % len(PR["weapon"]["blades"])]
    guard = PR["weapon"]["guards"][(level // 2 + t) % len(PR["weapon"]["guards"])]
    grip_c = PR["weapon"]["grips"][level % len(PR["weapon"]["grips"])]
    bw = {"light": 5.5, "mid": 7.5, "heavy": 10.5}[kind]
    gl = {"light": 9, "mid": 11, "heavy": 15}[kind]
    m = metal(level)
    if t == 0:
        m = mix(P["iron"], P["bronze"], 0.25 + 0.1 * (level % 3))
    y0 = -gl / 2 - 3            # blade base
    tip = y0 - length
    out = []
    if t >= 4:
        out.append(d.glow(0, (y0 + tip) / 2, length * 0.55, TIERS["badge"][t], 0.5))
    if blade == "straight":
        pts = [(-bw, y0), (-bw, tip + bw * 1.6), (0, tip), (bw, tip + bw * 1.6), (bw, y0)]
        bd = poly(pts)
    elif blade == "leaf":
        bd = smooth([(-bw * 0.8, y0), (-bw * 1.25, y0 - length * 0.55), (0, tip), (bw * 1.25, y0 - length * 0.55),
                     (bw * 0.8, y0)], True, 0.6)
    elif blade == "broad":
        pts = [(-bw * 1.15, y0), (-bw * 1.2, tip + bw * 1.1), (-bw * 0.3, tip), (bw * 1.2, tip + bw * 0.4), (bw * 1.15, y0)]
        bd = poly(pts)
    elif blade == "curved":
        bd = smooth([(-bw, y0), (-bw * 0.7, y0 - length * 0.55), (bw * 0.6, tip), (bw * 1.5, y0 - length * 0.5),
                     (bw, y0)], True, 0.5)
    else:  # tapered
        pts = [(-bw * 1.1, y0), (-bw * 0.6, y0 - length * 0.7), (0, tip), (bw * 0.6, y0 - length * 0.7), (bw * 1.1, y0)]
        bd = poly(pts)
    out.append(d.toon(bd, m, sh=bw * 0.5, hl=1.2))
    out.append(line([(0, y0 - 2), (0, tip + bw * 2.2)], darker(m, 0.35), 1.3, 0.8))
    if t >= 3:  # runes
        for k in range(2 + t - 3):
            yy = y0 - length * (0.25 + 0.18 * k)
            out.append(dot(0, yy, 1.5, TIERS["badge"][t]))
    if kind == "heavy" and t >= 2:
        out.append(d.flat(poly([(-bw * 0.5, y0 - 4), (0, y0 - 12), (bw * 0.5, y0 - 4)]), lighter(m, 0.3), ow=DETAIL))
    # guard
    gc = P["gold"] if t >= 3 else (P["wood_dark"] if t == 0 else P["iron"])
    gw = bw * (2.6 if kind != "light" else 2.3)
    if guard == "bar":
        gd = rrect(-gw, y0 - 1, 2 * gw, 5.5, 2.5)
    elif guard == "wing":
        gd = smooth([(-gw * 1.05, y0 - 7), (-gw * 0.3, y0 - 1), (0, y0 - 2), (gw * 0.3, y0 - 1), (gw * 1.05, y0 - 7),
                     (gw * 0.5, y0 + 4.5), (-gw * 0.5, y0 + 4.5)], True, 0.5)
    elif guard == "disc":
        gd = ellipse(0, y0 + 1.5, gw * 0.8, 4.5)
    else:
        gd = poly([(-gw, y0 - 6), (-gw * 0.4, y0 + 1), (0, y0 - 1), (gw * 0.4, y0 + 1), (gw, y0 - 6), (gw * 0.6, y0 + 5),
                   (-gw * 0.6, y0 + 5)])
    out.append(d.toon(gd, gc, sh=1.5, hl=0.8))
    if t >= 2:
        out.append(d.toon(ellipse(0, y0 + 1.6, 2.4), gem_color(level), sh=0.5, hl=0, ow=DETAIL))
    # grip and pommel
    out.append(d.toon(rrect(-2.8, y0 + 4, 5.6, gl, 2), grip_c, sh=1, hl=0.5))
    for k in range(int(gl // 4)):
        out.append(line([(-2.8, y0 + 6 + k * 4), (2.8, y0 + 8 + k * 4)], darker(grip_c, 0.4), 1))
    pom = y0 + 4 + gl + 2.5
    if t >= 3:
        out.append(d.toon(rounded_star(0, pom, 5, 3, 6), gc, sh=1, hl=0.5))
        out.append(dot(0, pom, 1.8, gem_color(level + 2)))
    else:
        out.append(d.toon(ellipse(0, pom, 3.8), gc, sh=1, hl=0.5))
    return group(out)


def sword_icon(level):
    d = Doc("product_1_%02d" % level, S, S)
    d.add(aura(d, level))
    kind = sword_kind(level)
    length = {"light": 62, "mid": 68, "heavy": 72}[kind] + tier_of(level) * 1.2
    gl = {"light": 9, "mid": 11, "heavy": 15}[kind]
    y0 = -gl / 2 - 3
    mid = ((y0 - length) + (y0 + 4 + gl + 8)) / 2
    d.add(group([group([sword(d, level, length)], tf(0, -mid))], tf(50, 50, 45)))
    d.add(twinkles(d, level))
    return d


def sword_use(level):
    w, h = PR["weapon"]["hand_canvas"]
    gx, gy = PR["weapon"]["hand_grip"]
    d = Doc("product_1_%02d_use" % level, w, h)
    kind = sword_kind(level)
    length = {"light": 64, "mid": 74, "heavy": 84}[kind]
    d.add(group([sword(d, level, length)], tf(gx, gy)))
    return d


# ---------------------------------------------------------------- archery: bows and crossbows

def is_crossbow(level):
    return level in PR["bow"]["crossbow_levels"]


def bow(d, level, h):
    """A bow standing up, centred on (0, 0), height h, string on the left (the hero shoots to the right)."""
    t = tier_of(level)
    wood = col(PR["bow"]["woods"][level % len(PR["bow"]["woods"])])
    if t >= 3:
        wood = mix(wood, metal(level), 0.55)
    string = PR["bow"]["strings"][min(t // 2, 2)]
    recurve = (level + t) % 2 == 1 or t >= 3
    r = h / 2
    depth = h * (0.28 + 0.02 * (level % 3))
    out = []
    if t >= 4:
        out.append(d.glow(0, 0, h * 0.55, TIERS["badge"][t], 0.5))
    out.append(line([(-depth * 0.15, -r + 2), (-depth * 0.15, r - 2)], INK, 2.6))
    out.append(line([(-depth * 0.15, -r + 2), (-depth * 0.15, r - 2)], string, 1.2))
    if recurve:
        ctr = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s" % (
            f(-depth * 0.15), f(-r), f(depth * 0.6), f(-r * 0.95), f(depth * 1.1), f(-r * 0.45), f(depth), f(0),
            f(depth * 1.1), f(r * 0.45), f(depth * 0.6), f(r * 0.95), f(-depth * 0.15), f(r))
    else:
        ctr = "M%s %s Q%s %s %s %s" % (f(-depth * 0.15), f(-r), f(depth * 1.6), f(0), f(-depth * 0.15), f(r))
    out.append(curve(ctr, INK, 8.5))
    out.append(curve(ctr, wood, 5.5))
    out.append(curve(ctr, lighter(wood, 0.35), 1.6, 0.8))
    out.append(d.toon(rrect(depth * 0.55 - 3, -6, 6.5, 12, 2.5), P["red_dark"] if t < 3 else P["purple_dark"], sh=1, hl=0.5))
    for s in (-1, 1):
        out.append(d.toon(ellipse(-depth * 0.15, s * r, 2.6), metal(level) if t else P["wood_dark"], sh=0.5, hl=0, ow=DETAIL))
    if t >= 2:
        gx, gy = (depth * 0.98, r * 0.45) if recurve else (depth * 0.5, r * 0.5)
        out.append(d.toon(ellipse(gx, -gy, 2.4), gem_color(level), sh=0.5, hl=0, ow=DETAIL))
        out.append(d.toon(ellipse(gx, gy, 2.4), gem_color(level), sh=0.5, hl=0, ow=DETAIL))
    return group(out)


def crossbow(d, level, h):
    """A crossbow standing up (stock down, bow at the top), centred on (0, 0)."""
    t = tier_of(level)
    wood = col(PR["bow"]["woods"][(level + 1) % len(PR["bow"]["woods"])])
    m = metal(level)
    r = h / 2
    out = []
    if t >= 4:
        out.append(d.glow(0, 0, h * 0.55, TIERS["badge"][t], 0.5))
    out.append(d.toon(rrect(-4.5, -r + 8, 9, h - 12, 3), wood, sh=1.5, hl=0.8))
    out.append(d.toon(rrect(-6, r - 14, 12, 12, 3), darker(wood, 0.2), sh=1.5, hl=0.8))
    arc = "M%s %s Q0 %s %s %s" % (f(-h * 0.42), f(-r + 20), f(-r - 4), f(h * 0.42), f(-r + 20))
    out.append(line([(-h * 0.42, -r + 20), (h * 0.42, -r + 20)], INK, 2.4))
    out.append(line([(-h * 0.42, -r + 20), (h * 0.42, -r + 20)], P["cream"], 1.1))
    out.append(curve(arc, INK, 8))
    out.append(curve(arc, m, 5))
    out.append(d.toon(poly([(0, -r - 2), (-3.5, -r + 6), (3.5, -r + 6)]), P["iron"], sh=0.8, hl=0, ow=DETAIL))
    out.append(d.toon(rrect(-3, 2, 6, 8, 2), m, sh=1, hl=0.4, ow=DETAIL))
    if t >= 2:
        out.append(d.toon(ellipse(0, -r + 16, 2.6), gem_color(level), sh=0.5, hl=0, ow=DETAIL))
    return group(out)


def bow_icon(level):
    d = Doc("product_3_%02d" % level, S, S)
    d.add(aura(d, level))
    if is_crossbow(level):
        d.add(group([crossbow(d, level, 76)], tf(50, 50, 90)))
    else:
        d.add(group([bow(d, level, 80)], tf(50, 50, 40)))
        d.add(group([d.toon(rrect(-1.2, -30, 2.4, 60), P["wood"], sh=0.5, hl=0, ow=DETAIL),
                     d.toon(poly([(0, -38), (-4, -28), (4, -28)]), P["iron"], sh=0.5, hl=0, ow=DETAIL),
                     d.toon(poly([(0, 24), (-4, 32), (4, 32), (0, 28)]), P["red"], sh=0.5, hl=0, ow=DETAIL)],
                    tf(46, 52, 40)))
    d.add(twinkles(d, level))
    return d


def bow_use(level):
    w, h = PR["bow"]["back_canvas"]
    d = Doc("product_3_%02d_use" % level, w, h)
    if is_crossbow(level):
        d.add(group([crossbow(d, level, 100)], tf(w / 2, h / 2)))
    else:
        d.add(group([bow(d, level, 104)], tf(w / 2 - 6, h / 2)))
    return d


# ---------------------------------------------------------------- armory: the outfit of the same level

def armor_icon(level, size=S, name=None):
    o = OUT["hero"][level - 1]
    d = Doc(name or "product_2_%02d" % level, size, size)
    k = size / S
    d.add(aura(d, level, size / 2, size / 2)) if size == S else None
    # a mannequin: a wooden head with the outfit's hat, the torso, shoulders and cape drawn bigger
    parts = []
    sc = 1.3 * k
    top = 44 * k
    neck = top + 5 * sc
    hc, hr = neck - rigdef.HEAD_CENTER * 0.55 * k, rigdef.HEAD_R * 0.55 * k
    arms = group([outfit_draw.arm(d, o, back=True)], tf(5, 9, -25, ox=8, oy=4))
    arms2 = group([outfit_draw.arm(d, o, back=False)], tf(22, 9, 25, ox=8, oy=4))
    cape = group([outfit_draw.cape(d, o)], tf(0.5, 6))
    parts.append(d.toon(rrect(50 * k - 3 * k, neck - 6 * k, 6 * k, 8 * k, 2), P["wood"], sh=1, hl=0, ow=DETAIL))
    parts.append(group([cape, arms, arms2, outfit_draw.torso(d, o)], tf(50 * k - 22 * sc, top, sx=sc)))
    parts.append(d.toon(ellipse(50 * k, hc, hr * 0.92, hr), P["wood_light"], sh=2 * k, hl=1.2 * k))
    if o.get("hat", "none") != "none":
        parts.append(group([outfit_draw.hat(d, o)], tf(50 * k - 36 * 0.55 * k, hc - 40 * 0.55 * k, sx=0.55 * k)))
    d.add(group(parts))
    if size == S:
        d.add(twinkles(d, level))
    return d


def armor_use(level):
    return armor_icon(level, 50, "product_2_%02d_use" % level)


# ---------------------------------------------------------------- kitchen: dishes

def dish(d, level, cx, cy, r):
    foods = PR["dish"]["foods"]
    food = foods[level - 1]
    t = tier_of(level)
    plate = col(PR["dish"]["plates"][t])
    out = []
    rim = P["gold"] if t >= 3 else darker(plate, 0.12)
    bowl = food in ("soup", "noodles", "ramen", "curry", "salad", "star_pudding")
    if bowl:
        out.append(d.toon("M%s %s a%s %s 0 0 0 %s 0 z" % (f(cx - r), f(cy), f(r), f(r * 0.75), f(2 * r)), plate, sh=r * 0.1, hl=r * 0.05))
        out.append(d.flat(ellipse(cx, cy, r, r * 0.28), rim, ow=DETAIL))
        inner = {"soup": P["orange"], "noodles": "#f3d27a", "ramen": "#e8b45a", "curry": "#c9802a", "salad": P["green"],
                 "star_pudding": P["yellow"]}[food]
        out.append(d.flat(ellipse(cx, cy, r * 0.85, r * 0.2), inner, ow=DETAIL))
        if food in ("noodles", "ramen"):
            for k in range(4):
                out.append(curve("M%s %s q%s %s %s 0" % (f(cx - r * 0.6 + k * r * 0.3), f(cy - 2), f(r * 0.08), f(-r * 0.3),
                                                        f(r * 0.16)), lighter(inner, 0.4), 1.6))
            out.append(line([(cx + r * 0.2, cy - r * 0.9), (cx + r * 0.5, cy - 1)], P["wood"], 2.4))
            out.append(line([(cx + r * 0.35, cy - r * 0.95), (cx + r * 0.62, cy - 1)], P["wood"], 2.4))
        if food == "ramen":
            out.append(d.toon(ellipse(cx - r * 0.35, cy - 3, r * 0.2, r * 0.14), "#ffffff", sh=1, hl=0, ow=DETAIL))
            out.append(dot(cx - r * 0.35, cy - 3, r * 0.08, P["orange"]))
        if food == "salad":
            for k in range(5):
                out.append(d.toon(blob(cx - r * 0.6 + k * r * 0.3, cy - r * 0.15 - (k % 2) * 3, r * 0.2, r * 0.14, 6, 0.2, k),
                                  [P["green"], P["grass"], P["red"], P["green_dark"], P["yellow"]][k], sh=1, hl=0, ow=DETAIL))
        if food == "curry":
            out.append(d.flat(ellipse(cx - r * 0.3, cy - 2, r * 0.35, r * 0.14), "#ffffff", ow=DETAIL))
        if food == "star_pudding":
            out.append(d.toon(star(cx, cy - r * 0.35, r * 0.45, r * 0.2), P["yellow"], sh=1.5, hl=1))
        if food == "soup":
            out.append(dot(cx - r * 0.3, cy - 1, r * 0.08, P["green"]))
            out.append(dot(cx + r * 0.25, cy, r * 0.07, P["red"]))
        return group(out)
    # plated food
    out.append(d.toon(ellipse(cx, cy + r * 0.25, r * 1.05, r * 0.42), plate, sh=r * 0.08, hl=r * 0.04))
    out.append(d.flat(ellipse(cx, cy + r * 0.22, r * 0.78, r * 0.28), rim if t >= 3 else lighter(plate, 0.3), ow=DETAIL * 0.8))
    fy = cy
    if food in ("bread",):
        out.append(d.toon(blob(cx, fy - r * 0.1, r * 0.6, r * 0.42, 8, 0.06, 1), "#e0a052", sh=r * 0.1, hl=r * 0.05))
        for k in range(3):
            out.append(curve("M%s %s q%s %s %s 0" % (f(cx - r * 0.35 + k * r * 0.3), f(fy - r * 0.2), f(r * 0.08), f(-r * 0.12),
                                                    f(r * 0.16)), "#fff4dc", 1.8))
    elif food == "egg":
        out.append(d.toon(blob(cx, fy, r * 0.62, r * 0.38, 8, 0.15, 2), "#ffffff", sh=r * 0.06, hl=r * 0.04))
        out.append(d.toon(ellipse(cx + r * 0.05, fy - r * 0.05, r * 0.24), P["orange"], sh=r * 0.05, hl=r * 0.03))
    elif food in ("skewer",):
        out.append(line([(cx - r * 0.8, fy + r * 0.1), (cx + r * 0.8, fy - r * 0.2)], P["wood"], 2.6))
        for k, c in enumerate(("#b85a3a", P["green"], "#b85a3a", P["red"], "#b85a3a")):
            out.append(d.toon(ellipse(cx - r * 0.5 + k * r * 0.25, fy + r * 0.03 - k * r * 0.06, r * 0.14), c, sh=1, hl=0.5))
    elif food in ("sandwich", "burger"):
        layers = [("#e0a052", 0.18), (P["green"], 0.08), (P["red"], 0.08), ("#8c4a2a", 0.14), ("#e0a052", 0.14)]
        y = fy + r * 0.1
        for c, hgt in layers:
            out.append(d.toon(rrect(cx - r * 0.6, y - hgt * r, r * 1.2, hgt * r, r * 0.06), c, sh=1, hl=0.4, ow=DETAIL))
            y -= hgt * r * 0.9
        if food == "burger":
            out.append(d.toon("M%s %s a%s %s 0 0 1 %s 0 z" % (f(cx - r * 0.62), f(y + 2), f(r * 0.62), f(r * 0.42), f(r * 1.24)),
                              "#e0a052", sh=r * 0.08, hl=r * 0.04))
            for k in range(4):
                out.append(dot(cx - r * 0.3 + k * r * 0.2, y - r * 0.15, 1.2, "#fff4dc"))
    elif food in ("sausage",):
        for k in range(2):
            out.append(d.toon(rrect(cx - r * 0.6, fy - r * 0.28 + k * r * 0.3, r * 1.2, r * 0.26, r * 0.13), "#c2553a",
                              sh=1.5, hl=0.8))
    elif food in ("fish",):
        out.append(d.toon(smooth([(cx - r * 0.6, fy), (cx - r * 0.1, fy - r * 0.32), (cx + r * 0.45, fy - r * 0.05),
                                  (cx + r * 0.75, fy - r * 0.3), (cx + r * 0.75, fy + r * 0.25), (cx + r * 0.45, fy + r * 0.05),
                                  (cx - r * 0.1, fy + r * 0.3)], True, 0.5), "#8fb4d8", sh=r * 0.08, hl=r * 0.04))
        out.append(dot(cx - r * 0.35, fy - r * 0.05, 1.8, INK))
    elif food in ("pie", "tart", "cake", "golden_cake", "pancakes", "pizza"):
        if food == "pancakes":
            for k in range(3 + t // 2):
                out.append(d.toon(ellipse(cx, fy + r * 0.05 - k * r * 0.16, r * 0.6, r * 0.17), "#e8a85a", sh=1, hl=0.5))
            out.append(d.toon(rrect(cx - r * 0.14, fy - r * 0.1 - (3 + t // 2) * r * 0.16, r * 0.28, r * 0.16, 2), P["yellow"],
                              sh=0.5, hl=0, ow=DETAIL))
        elif food == "pizza":
            out.append(d.toon(ellipse(cx, fy, r * 0.72, r * 0.36), "#e8a85a", sh=r * 0.06, hl=r * 0.03))
            out.append(d.flat(ellipse(cx, fy - 1, r * 0.6, r * 0.28), "#ef6f3a", ow=DETAIL))
            for k in range(5):
                out.append(dot(cx - r * 0.4 + k * r * 0.2, fy - 1 + (k % 2) * 3 - 1.5, r * 0.07, "#b8323a"))
        else:
            layers = 1 if food in ("pie", "tart") else (2 if food == "cake" else 3)
            base_c = {"pie": "#e0a052", "tart": "#f0c070", "cake": "#fff4dc", "golden_cake": P["gold"]}[food]
            y = fy + r * 0.15
            for k in range(layers):
                wv = r * (0.7 - 0.12 * k)
                out.append(d.toon(rrect(cx - wv, y - r * 0.3, 2 * wv, r * 0.32, r * 0.08), base_c, sh=1.5, hl=0.8))
                out.append(curve("M%s %s q%s %s %s 0 q%s %s %s 0" % (f(cx - wv), f(y - r * 0.28), f(wv / 2), f(r * 0.14), f(wv),
                                                                   f(wv / 2), f(r * 0.14), f(wv)),
                                 P["pink"] if food != "pie" else "#b85a3a", 2.4))
                y -= r * 0.3
            top = P["red"] if food != "golden_cake" else P["purple"]
            out.append(d.toon(ellipse(cx, y - r * 0.05, r * 0.12), top, sh=0.8, hl=0.4, ow=DETAIL))
    elif food in ("steak", "dragon_steak"):
        c = "#a8483a" if food == "steak" else "#8c2a4a"
        out.append(d.toon(blob(cx, fy, r * 0.68, r * 0.38, 9, 0.12, 5), c, sh=r * 0.08, hl=r * 0.04))
        for k in range(3):
            out.append(line([(cx - r * 0.3 + k * r * 0.25, fy - r * 0.2), (cx - r * 0.1 + k * r * 0.25, fy + r * 0.2)],
                            darker(c, 0.4), 2))
        out.append(d.toon(blob(cx + r * 0.55, fy - r * 0.2, r * 0.16, r * 0.12, 6, 0.2, 6), P["green"], sh=0.8, hl=0, ow=DETAIL))
        if food == "dragon_steak":
            out.append(curve("M%s %s q4 -8 0 -14" % (f(cx - r * 0.2), f(fy - r * 0.3)), P["orange"], 2.2))
            out.append(curve("M%s %s q4 -8 0 -14" % (f(cx + r * 0.15), f(fy - r * 0.35)), P["orange"], 2.2))
    elif food in ("dumplings", "sushi"):
        for k in range(3):
            x = cx - r * 0.45 + k * r * 0.45
            if food == "dumplings":
                out.append(d.toon("M%s %s a%s %s 0 0 1 %s 0 z" % (f(x - r * 0.22), f(fy + r * 0.05), f(r * 0.22), f(r * 0.24),
                                                                f(r * 0.44)), "#fff4dc", sh=1, hl=0.5))
            else:
                out.append(d.toon(rrect(x - r * 0.2, fy - r * 0.18, r * 0.4, r * 0.26, 3), "#ffffff", sh=1, hl=0.5))
                out.append(d.toon(rrect(x - r * 0.2, fy - r * 0.28, r * 0.4, r * 0.13, 3), [P["orange"], P["red"], P["yellow"]][k],
                                  sh=0.5, hl=0, ow=DETAIL))
    elif food in ("roast", "turkey", "phoenix_roast"):
        c = {"roast": "#c97a3a", "turkey": "#d98c4a", "phoenix_roast": "#ff7a3a"}[food]
        out.append(d.toon(blob(cx, fy - r * 0.05, r * 0.62, r * 0.44, 9, 0.08, 7), c, sh=r * 0.1, hl=r * 0.05))
        for s in (-1, 1):
            out.append(d.toon(ellipse(cx + s * r * 0.55, fy - r * 0.35, r * 0.12), P["cream"], sh=0.6, hl=0, ow=DETAIL))
        if food == "phoenix_roast":
            out.append(d.toon(smooth([(cx - r * 0.2, fy - r * 0.45), (cx, fy - r * 1.0), (cx + r * 0.2, fy - r * 0.45)]),
                              P["yellow"], sh=1, hl=0.5))
    elif food == "lobster":
        out.append(d.toon(smooth([(cx - r * 0.6, fy), (cx - r * 0.2, fy - r * 0.25), (cx + r * 0.5, fy - r * 0.15),
                                  (cx + r * 0.7, fy + r * 0.05), (cx + r * 0.2, fy + r * 0.2)], True, 0.5), P["red"], sh=2, hl=1))
        for s in (-1, 1):
            out.append(d.toon(ellipse(cx - r * 0.55, fy + s * r * 0.28, r * 0.16, r * 0.1), P["red"], sh=0.8, hl=0, ow=DETAIL))
    else:  # feasts and banquets: a pile of the best dishes
        out.append(d.toon(blob(cx - r * 0.25, fy - r * 0.05, r * 0.38, r * 0.3, 8, 0.1, 8), "#c97a3a", sh=1.5, hl=0.8))
        out.append(d.toon(ellipse(cx + r * 0.35, fy, r * 0.3, r * 0.2), P["gold"] if t >= 4 else "#e0a052", sh=1.5, hl=0.8))
        out.append(d.toon(ellipse(cx + r * 0.05, fy - r * 0.35, r * 0.16), P["red"], sh=0.8, hl=0.4))
        out.append(d.toon(blob(cx + r * 0.45, fy - r * 0.3, r * 0.14, r * 0.1, 6, 0.2, 9), P["green"], sh=0.8, hl=0, ow=DETAIL))
        if food in ("royal_feast", "legend_banquet"):
            out.append(group([d.toon(poly([(-8, 4), (-10, -6), (-4, -1), (0, -9), (4, -1), (10, -6), (8, 4)]), P["gold"], sh=1, hl=0.5)],
                             tf(cx, fy - r * 0.55)))
    if t >= 2 and not bowl:
        out.append(d.toon(blob(cx - r * 0.65, fy + r * 0.05, r * 0.1, r * 0.07, 6, 0.2, level), P["green"], sh=0.5, hl=0, ow=DETAIL))
    return group(out)


def dish_icon(level):
    d = Doc("product_4_%02d" % level, S, S)
    d.add(aura(d, level))
    d.add(dish(d, level, 50, 54, 38))
    if level in (4, 11, 17, 22):   # steam over hot bowls
        for k in range(3):
            d.add(curve("M%s 30 q5 -6 0 -12 q-5 -6 0 -12" % f(40 + k * 10), "#ffffff", 2.4, 0.8))
    d.add(twinkles(d, level))
    return d


def dish_use(level):
    d = Doc("product_4_%02d_use" % level, 44, 44)
    d.add(dish(d, level, 22, 24, 17))
    return d


# ---------------------------------------------------------------- alchemy: potions

def potion(d, level, cx, cy, r):
    t = tier_of(level)
    bottle = PR["potion"]["bottles"][(level - 1) % len(PR["potion"]["bottles"])]
    liquid = col(PR["potion"]["liquids"][(level * 3 + t) % len(PR["potion"]["liquids"])])
    cork = col(PR["potion"]["corks"][min(t, 3)])
    glass = "#eaf8ff"
    out = []
    if bottle == "round":
        body = ellipse(cx, cy + r * 0.25, r * 0.7)
        neck = (cx - r * 0.2, cy - r * 0.7, r * 0.4, r * 0.4)
        fill_d = "M%s %s a%s %s 0 0 0 %s 0 z" % (f(cx - r * 0.66), f(cy + r * 0.15), f(r * 0.66), f(r * 0.66), f(r * 1.32))
    elif bottle == "vial":
        body = rrect(cx - r * 0.3, cy - r * 0.55, r * 0.6, r * 1.45, r * 0.3)
        neck = (cx - r * 0.22, cy - r * 0.78, r * 0.44, r * 0.28)
        fill_d = rrect(cx - r * 0.26, cy - r * 0.1, r * 0.52, r * 0.96, r * 0.26)
    elif bottle == "square":
        body = rrect(cx - r * 0.55, cy - r * 0.35, r * 1.1, r * 1.25, r * 0.18)
        neck = (cx - r * 0.2, cy - r * 0.7, r * 0.4, r * 0.38)
        fill_d = rrect(cx - r * 0.5, cy + r * 0.05, r * 1.0, r * 0.8, r * 0.14)
    elif bottle == "cone":
        body = poly([(cx - r * 0.2, cy - r * 0.45), (cx + r * 0.2, cy - r * 0.45), (cx + r * 0.72, cy + r * 0.88),
                     (cx - r * 0.72, cy + r * 0.88)])
        neck = (cx - r * 0.2, cy - r * 0.78, r * 0.4, r * 0.36)
        fill_d = poly([(cx - r * 0.38, cy + r * 0.05), (cx + r * 0.38, cy + r * 0.05), (cx + r * 0.66, cy + r * 0.84),
                       (cx - r * 0.66, cy + r * 0.84)])
    elif bottle == "heart":
        body = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s z" % tuple(
            f(v) for v in (cx, cy + r * 0.9, cx - r * 0.3, cy + r * 0.65, cx - r * 0.85, cy + r * 0.3, cx - r * 0.8, cy - r * 0.1,
                           cx - r * 0.75, cy - r * 0.5, cx - r * 0.2, cy - r * 0.55, cx, cy - r * 0.25,
                           cx + r * 0.2, cy - r * 0.55, cx + r * 0.75, cy - r * 0.5, cx + r * 0.8, cy - r * 0.1,
                           cx + r * 0.85, cy + r * 0.3, cx + r * 0.3, cy + r * 0.65, cx, cy + r * 0.9)))
        neck = (cx - r * 0.16, cy - r * 0.72, r * 0.32, r * 0.5)
        fill_d = ellipse(cx, cy + r * 0.35, r * 0.55, r * 0.42)
    elif bottle == "tall":
        body = smooth([(cx - r * 0.18, cy - r * 0.6), (cx + r * 0.18, cy - r * 0.6), (cx + r * 0.5, cy + r * 0.2),
                       (cx + r * 0.42, cy + r * 0.88), (cx - r * 0.42, cy + r * 0.88), (cx - r * 0.5, cy + r * 0.2)], True, 0.5)
        neck = (cx - r * 0.18, cy - r * 0.86, r * 0.36, r * 0.34)
        fill_d = rrect(cx - r * 0.45, cy + r * 0.15, r * 0.9, r * 0.7, r * 0.2)
    elif bottle == "star":
        body = rounded_star(cx, cy + r * 0.2, r * 0.78, r * 0.5, 5)
        neck = (cx - r * 0.16, cy - r * 0.85, r * 0.32, r * 0.4)
        fill_d = ellipse(cx, cy + r * 0.32, r * 0.45, r * 0.35)
    else:  # orb on a stand
        body = ellipse(cx, cy + r * 0.1, r * 0.66)
        neck = (cx - r * 0.16, cy - r * 0.78, r * 0.32, r * 0.3)
        fill_d = ellipse(cx, cy + r * 0.2, r * 0.58, r * 0.5)
        out.append(d.toon(poly([(cx - r * 0.4, cy + r * 0.95), (cx + r * 0.4, cy + r * 0.95), (cx + r * 0.2, cy + r * 0.7),
                                (cx - r * 0.2, cy + r * 0.7)]), P["gold"], sh=1, hl=0.5))
    if t >= 3:
        out.append(d.glow(cx, cy + r * 0.2, r * 1.1, liquid, 0.55))
    nx, ny, nw, nh = neck
    out.append(d.toon(rrect(nx, ny, nw, nh + 4, 2), glass, sh=1, hl=0.5))
    out.append(d.toon(body, glass, sh=r * 0.05, hl=r * 0.04))
    cid = d.clip(body)
    out.append('<g clip-path="url(#%s)">%s%s</g>' % (cid, d.flat(fill_d, liquid, ow=0),
                                                     d.flat(fill_d, lighter(liquid, 0.35), ow=0,
                                                            transform=tf(-r * 0.12, -r * 0.1), opacity=0.5)))
    out.append(d.flat(body, "none"))
    # bubbles
    for k in range(1 + t):
        bx = cx - r * 0.25 + hash01("bub", level, k) * r * 0.5
        by = cy + r * 0.2 + hash01("buby", level, k) * r * 0.4
        out.append(d.flat(ellipse(bx, by, r * 0.06 + 0.6), "#ffffff", ow=0.8, opacity=0.85))
    out.append(d.flat(rrect(cx - r * 0.38, cy - r * 0.2, r * 0.12, r * 0.5, r * 0.06), "#ffffff", ow=0, opacity=0.7))
    # stopper
    if t >= 4:
        out.append(d.toon(poly([(nx - 2, ny + 2), (nx - 1, ny - 8), (cx - r * 0.05, ny - 2), (cx, ny - 11), (cx + r * 0.05, ny - 2),
                                (nx + nw + 1, ny - 8), (nx + nw + 2, ny + 2)]), P["gold"], sh=1, hl=0.5))
    else:
        out.append(d.toon(rrect(nx - 1.5, ny - 6, nw + 3, 8, 2.5), cork, sh=1, hl=0.5))
    if t >= 1:   # label
        lc = [P["cream"], P["cream"], P["sky_light"], P["gold"], P["gold"], P["pink"]][t]
        out.append(d.toon(rrect(cx - r * 0.3, cy + r * 0.18, r * 0.6, r * 0.3, 2), lc, sh=0.6, hl=0, ow=DETAIL))
        out.append(d.toon(star(cx, cy + r * 0.33, r * 0.1, r * 0.045), liquid, sh=0, hl=0, ow=0.8))
    if t >= 2:  # ribbon on the neck
        out.append(d.flat(rrect(nx - 1, ny + nh * 0.5, nw + 2, 3.5), P["red"] if t < 4 else P["purple"], ow=DETAIL))
    return group(out)


def potion_icon(level):
    d = Doc("product_5_%02d" % level, S, S)
    d.add(aura(d, level))
    d.add(potion(d, level, 50, 48, 40))
    d.add(twinkles(d, level))
    return d


def potion_use(level):
    d = Doc("product_5_%02d_use" % level, 44, 44)
    d.add(potion(d, level, 22, 22, 19))
    return d


# ---------------------------------------------------------------- ice cream

def n_scoops(level):
    return 1 + min(2, (level - 1) % 5 // 2 + (1 if tier_of(level) >= 2 else 0))


def icecream(d, level, cx, cy, r):
    t = tier_of(level)
    holders = PR["icecream"]["holders"]
    holder = holders[t]
    flav = PR["icecream"]["flavours"]
    scoops = n_scoops(level)
    out = []
    base_y = cy + r * 0.05
    if holder in ("cone", "waffle", "gold_cone"):
        cc = {"cone": "#e8b46a", "waffle": "#d99a4a", "gold_cone": P["gold"]}[holder]
        cone = poly([(cx - r * 0.42, base_y), (cx + r * 0.42, base_y), (cx, cy + r * 1.0)])
        out.append(d.toon(cone, cc, sh=r * 0.08, hl=r * 0.04))
        cid = d.clip(cone)
        lines = [line([(cx - r + k * r * 0.22, base_y - 4), (cx + k * r * 0.22, cy + r * 1.05)], darker(cc, 0.35), 1.2)
                 for k in range(8)]
        lines += [line([(cx + r - k * r * 0.22, base_y - 4), (cx - k * r * 0.22, cy + r * 1.05)], darker(cc, 0.35), 1.2)
                  for k in range(8)]
        out.append('<g clip-path="url(#%s)">%s</g>' % (cid, "".join(lines)))
        out.append(d.flat(cone, "none"))
    elif holder == "cup":
        out.append(d.toon(poly([(cx - r * 0.55, base_y - 2), (cx + r * 0.55, base_y - 2), (cx + r * 0.4, cy + r * 0.75),
                                (cx - r * 0.4, cy + r * 0.75)]), P["pink"], sh=r * 0.08, hl=r * 0.04))
        out.append(d.flat(rrect(cx - r * 0.5, base_y + r * 0.15, r * 1.0, r * 0.12), "#ffffff", ow=0, opacity=0.7))
    else:  # sundae glass
        out.append(d.toon(rrect(cx - r * 0.08, cy + r * 0.5, r * 0.16, r * 0.35), "#eaf8ff", sh=1, hl=0.5))
        out.append(d.toon(ellipse(cx, cy + r * 0.9, r * 0.35, r * 0.1), "#eaf8ff", sh=1, hl=0.5))
        out.append(d.toon("M%s %s a%s %s 0 0 0 %s 0 z" % (f(cx - r * 0.62), f(base_y - 2), f(r * 0.62), f(r * 0.5), f(r * 1.24)),
                          "#eaf8ff", sh=r * 0.06, hl=r * 0.04))
    y = base_y - r * 0.12
    for k in range(scoops):
        c = col(flav[(level + k * 3) % len(flav)])
        sr = r * (0.46 - 0.05 * k)
        out.append(d.toon(blob(cx + (k % 2) * 2 - 1, y - sr * 0.55, sr, sr * 0.86, 9, 0.07, level * 10 + k), c, sh=sr * 0.16,
                          hl=sr * 0.08))
        out.append(curve("M%s %s q%s %s %s 0 q%s %s %s 0" % (f(cx - sr), f(y - sr * 0.1), f(sr * 0.5), f(sr * 0.4), f(sr),
                                                           f(sr * 0.5), f(sr * 0.4), f(sr)), darker(c, 0.3), 1.4))
        y -= sr * 1.15
    top = y + r * 0.1
    if t >= 1 or level % 3 == 0:  # sprinkles
        for k in range(3 + t * 2):
            a = hash01("spr", level, k) * math.pi * 2
            sx = cx + math.cos(a) * r * 0.3
            sy = top + r * 0.45 + math.sin(a) * r * 0.18
            out.append(line([(sx - 1.5, sy), (sx + 1.5, sy + 1)], [P["red"], P["blue"], P["yellow"], P["green"]][k % 4], 1.6))
    if level % 5 in (3, 4, 0):   # cherry
        out.append(line([(cx + 1, top - 2), (cx + 5, top - 10)], P["green_dark"], 1.4))
        out.append(d.toon(ellipse(cx, top, r * 0.14), P["red"], sh=0.8, hl=0.4))
    if t >= 2:   # a wafer stick
        out.append(d.toon(rrect(cx + r * 0.2, top - r * 0.05, r * 0.14, r * 0.5, 1.5), "#e8b46a", sh=0.5, hl=0, ow=DETAIL,
                          transform=tf(rot=25, ox=cx + r * 0.27, oy=top + r * 0.2)))
    if t >= 4:
        out.append(d.toon(star(cx - r * 0.2, top - r * 0.05, r * 0.16, r * 0.07), P["yellow"], sh=0.5, hl=0, ow=DETAIL))
    return group(out)


def icecream_icon(level):
    d = Doc("product_6_%02d" % level, S, S)
    d.add(aura(d, level))
    n = n_scoops(level)
    d.add(icecream(d, level, 50, 50 + (n - 1) * 7, 40 - (n - 1) * 5))
    d.add(twinkles(d, level))
    return d


def icecream_use(level):
    d = Doc("product_6_%02d_use" % level, 44, 44)
    n = n_scoops(level)
    d.add(icecream(d, level, 22, 21 + (n - 1) * 3, 19 - (n - 1) * 2.5))
    return d


# ---------------------------------------------------------------- gift boxes and the meal

def giftbox(name, body, ribbon, mark=None):
    d = Doc(name, S, S)
    d.add(d.glow(50, 54, 46, ribbon, 0.35))
    d.add(shapes.gift_box(d, 50, 58, 36, body, ribbon))
    if mark == "gem":
        d.add(shapes.gem(d, 74, 28, 12))
    elif mark == "play":
        d.add(d.toon(ellipse(76, 28, 14), P["blue"], sh=2, hl=1))
        d.add(d.flat(poly([(72, 21), (83, 28), (72, 35)]), "#ffffff", ow=DETAIL))
    return d


def meal():
    d = Doc("ingame_kitchen01", 44, 44)
    d.add(dish(d, 1, 22, 24, 17))
    return d


def build(reg):
    makers = {1: (sword_icon, sword_use), 2: (armor_icon, armor_use), 3: (bow_icon, bow_use), 4: (dish_icon, dish_use),
              5: (potion_icon, potion_use), 6: (icecream_icon, icecream_use)}
    for k in range(1, 7):
        icon, use = makers[k]
        for lv in range(1, 31):
            reg.image("Images/Product/product_%d_%02d" % (k, lv), icon(lv), FAM)
            reg.image("Images/Product/product_%d_%02d_use" % (k, lv), use(lv), FAM)
    reg.image("Images/Product/giftbox_free", giftbox("giftbox_free", P["green"], P["yellow"]), FAM)
    reg.image("Images/Product/giftbox_buy", giftbox("giftbox_buy", P["purple"], P["gold"], "gem"), FAM)
    reg.image("Images/Product/giftbox_ads", giftbox("giftbox_ads", P["orange"], P["sky_light"], "play"), FAM)
    reg.image("Images/Product/Meal/ingame_kitchen01", meal(), FAM)
