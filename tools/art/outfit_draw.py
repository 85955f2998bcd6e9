"""Drawings of outfit parts (torso, arms, legs, hat, cape) from one outfit entry of art/outfits.json."""
import math

import rigdef
from svg import (Doc, P, INK, DETAIL, OUTLINE, darker, lighter, mix, rrect, ellipse, poly, smooth, star, line, curve,
                 dot, sparkle, group, tf, f, col, rounded_star)

SKIN = P["skin"]


def looks(o):
    """Colours of each piece by tailoring."""
    k = o["kind"]
    main, second, trim = col(o["main"]), col(o["second"]), col(o["trim"])
    lk = {"sleeve": main, "hand": SKIN, "pants": second, "boot": P["wood_dark"], "cuff": trim, "metal": False}
    if k in ("cloth", "heroine"):
        lk.update(pants=darker(second, 0.1) if k == "cloth" else second, boot=P["wood_dark"] if k == "cloth" else "#6b4a3a")
        if k == "heroine":
            lk.update(pants="#3f4f7a", hand="#fff4dc", sleeve=second)
    elif k == "robe":
        lk.update(pants=main, boot=second)
    elif k == "leather":
        lk.update(sleeve=second, hand=main, pants=darker(main, 0.3), boot=darker(main, 0.45), cuff=main)
    elif k == "chain":
        lk.update(sleeve=main, hand=P["wood"], pants=darker(second, 0.25), boot=P["stone_dark"], cuff=trim)
    elif k in ("plate", "legend"):
        lk.update(sleeve=main, hand=main, pants=darker(main, 0.25), boot=main, cuff=second, metal=True)
    elif k == "under":
        lk.update(sleeve=SKIN, hand=SKIN, pants=second, boot=SKIN, cuff=SKIN)
    elif k in ("apron", "chef", "vest"):
        lk.update(sleeve=main, pants="#5a4a6a" if k != "chef" else "#4a3646", boot=P["wood_dark"])
    elif k == "smith":
        lk.update(sleeve=second, pants="#4a3646", boot="#3a2f2a", hand=P["wood"])
    elif k == "maid":
        lk.update(sleeve=main, pants=main, boot="#3a2f2a")
    return lk


def _shade(c, back):
    return darker(c, 0.16) if back else c


# ---------------------------------------------------------------- torso (44 x 40, neck at (23, 5), hips y 37)

TORSO_PTS = [(17, 5.5), (10, 9.5), (10.5, 18), (13, 28), (12, 37), (33, 37), (32, 28), (34.5, 18), (35, 9.5), (28, 5.5)]


def torso(d, o):
    k = o["kind"]
    lk = looks(o)
    main, second, trim = col(o["main"]), col(o["second"]), col(o["trim"])
    out = []
    shape = smooth(TORSO_PTS, True, 0.45)
    if k == "robe":
        shape = smooth([(17, 5.5), (10, 9.5), (10, 20), (8, 37.5), (37, 37.5), (35, 20), (35, 9.5), (28, 5.5)], True, 0.45)
    if k == "under":
        out.append(d.toon(shape, SKIN, sh=2.5, hl=1.2))
        out.append(d.toon(smooth([(15, 12), (30, 12), (32, 30), (13, 30)], True, 0.3), main, sh=2, hl=1))
        out.append(d.toon(rrect(12, 29, 21, 9, 3), second, sh=1.5, hl=0.8))
        return group(out)
    base = {"leather": main, "chain": main, "plate": main, "legend": main, "smith": second, "maid": main}.get(k, main)
    out.append(d.toon(shape, base, sh=2.8, hl=1.3))
    cid = d.clip(shape)
    inner = []
    if k in ("cloth", "heroine"):
        inner.append(d.flat(poly([(17, 4), (22.5, 13), (28, 4)]), trim if k == "cloth" else second, ow=DETAIL))
        if o.get("belt"):
            inner.append(d.flat(rrect(8, 27, 30, 4.5), second if k == "cloth" else "#6b4a3a", ow=DETAIL))
            inner.append(d.flat(rrect(20.5, 26.5, 5, 5.5, 1), P["gold"], ow=DETAIL * 0.8))
        if k == "heroine":
            inner.append(d.flat(poly([(12, 33), (34, 33), (34, 40), (12, 40)]), lighter(main, 0.2), ow=DETAIL))
        inner.append(line([(13, 34), (32, 34)], darker(main, 0.35), DETAIL * 0.8))
    elif k == "robe":
        inner.append(d.flat(rrect(20.5, 6, 5, 34), trim, ow=DETAIL))
        inner.append(d.flat(poly([(16, 4), (22.5, 14), (29, 4)]), second, ow=DETAIL))
        inner.append(d.flat(rrect(8, 24, 30, 3.5), second, ow=DETAIL * 0.8))
    elif k == "leather":
        inner.append(d.flat(poly([(17, 4), (22.5, 16), (28, 4)]), second, ow=DETAIL))
        for y in (14, 19, 24):
            inner.append(line([(19.5, y), (22.5, y + 2), (25.5, y)], trim, DETAIL * 0.9))
        inner.append(d.flat(rrect(8, 28, 30, 4), darker(main, 0.35), ow=DETAIL))
        inner.append(d.flat(rrect(20.5, 27.5, 5, 5, 1), trim, ow=DETAIL * 0.8))
        inner.append(line([(11, 10), (33, 30)], darker(main, 0.3), 2.2))
    elif k == "chain":
        for yy in range(8, 38, 4):
            for xx in range(8, 38, 4):
                inner.append(curve("M%s %s a2 2 0 0 0 4 0" % (f(xx + (yy % 8) / 4), f(yy)), darker(main, 0.35), 0.8))
        if o.get("tabard"):
            inner.append(d.toon(rrect(15.5, 7, 14, 31, 2), second, sh=1.5, hl=0.8, ow=DETAIL))
            inner.append(d.flat(rounded_star(22.5, 19, 4.5, 2.2, 4), trim, ow=DETAIL * 0.7))
        inner.append(d.flat(rrect(8, 29, 30, 3.5), P["wood_dark"], ow=DETAIL))
    elif k in ("plate", "legend"):
        inner.append(d.flat(poly([(22.5, 6), (25, 24), (22.5, 30), (20, 24)]), lighter(main, 0.3), ow=0, opacity=0.9))
        inner.append(line([(22.5, 7), (22.5, 29)], darker(main, 0.45), DETAIL))
        inner.append(d.flat(rrect(9, 27, 27, 4), second if k == "legend" else darker(main, 0.2), ow=DETAIL))
        inner.append(d.flat(rrect(11, 31, 23, 7, 2), darker(main, 0.12), ow=DETAIL))
        inner.append(curve("M12 9 q10.5 6 21 0", trim, 2.2))
        if k == "legend":
            inner.append(d.toon(ellipse(22.5, 17, 3.6), trim, sh=1, hl=0.6, ow=DETAIL))
            inner.append(sparkle(21.3, 15.8, 1.6))
            inner.append(curve("M14 24 q8.5 -4 17 0", second, 1.6))
    elif k == "apron":
        inner.append(d.flat(poly([(17, 4), (22.5, 12), (28, 4)]), trim, ow=DETAIL))
        inner.append(d.toon(rrect(14, 14, 17, 25, 3), second, sh=1.5, hl=0.8, ow=DETAIL))
        inner.append(d.flat(rrect(18, 22, 9, 6, 1.5), darker(second, 0.15), ow=DETAIL * 0.8))
        inner.append(line([(14, 15), (10, 8)], second, 2.2))
        inner.append(line([(31, 15), (35, 8)], second, 2.2))
    elif k == "chef":
        inner.append(d.flat(poly([(17, 4), (22.5, 10), (28, 4)]), second, ow=DETAIL))
        for y in (14, 21, 28):
            inner.append(dot(19, y, 1.4, trim))
            inner.append(dot(26, y, 1.4, trim))
        inner.append(d.flat(rrect(8, 31, 30, 3), trim, ow=DETAIL * 0.8))
    elif k == "smith":
        inner.append(d.flat(poly([(16, 4), (22.5, 11), (29, 4)]), second, ow=DETAIL))
        inner.append(d.toon(rrect(13, 12, 19, 27, 3), main, sh=1.5, hl=0.8, ow=DETAIL))
        inner.append(d.flat(rrect(16.5, 22, 12, 3), trim, ow=DETAIL * 0.8))
    elif k == "vest":
        inner.append(d.flat(poly([(17, 4), (22.5, 10), (28, 4)]), main, ow=DETAIL))
        inner.append(d.toon(poly([(10, 9), (19, 9), (22.5, 30), (12, 36)]), second, sh=1.5, hl=0.8, ow=DETAIL))
        inner.append(d.toon(poly([(35, 9), (26, 9), (22.5, 30), (33, 36)]), second, sh=1.5, hl=0.8, ow=DETAIL))
        inner.append(d.flat(poly([(19, 6), (22.5, 8.5), (26, 6), (26, 11), (22.5, 8.5), (19, 11)]), trim, ow=DETAIL * 0.8))
        if o.get("belt"):
            inner.append(d.flat(rrect(8, 30, 30, 3.5), darker(second, 0.3), ow=DETAIL))
    elif k == "maid":
        inner.append(d.toon(rrect(14, 12, 17, 27, 3), second, sh=1.5, hl=0.8, ow=DETAIL))
        inner.append(curve("M14 13 q2.1 -2 4.2 0 q2.1 -2 4.2 0 q2.1 -2 4.2 0 q2.1 -2 4.2 0", trim, 1.6))
        inner.append(d.flat(poly([(18, 4.5), (22.5, 9), (27, 4.5), (22.5, 7)]), second, ow=DETAIL))
    out.append('<g clip-path="url(#%s)">%s</g>' % (cid, "".join(inner)))
    out.append(d.flat(shape, "none"))
    if o.get("pads"):
        pc = main if k in ("plate", "legend") else (darker(main, 0.15) if k == "leather" else col(o["second"]))
        if k == "chain":
            pc = P["iron"]
        for x, s in ((11, -1), (34, 1)):
            out.append(d.toon(ellipse(x, 11, 7, 5.5), pc, sh=1.6, hl=0.9, transform=tf(rot=s * 12, ox=x, oy=11)))
            if k in ("plate", "legend"):
                out.append(curve("M%s 13 q%s 3 %s 0" % (f(x - 5), f(5), f(10)), trim, 1.4))
    if o.get("glow"):
        out.insert(0, d.glow(22.5, 22, 22, o["glow"], 0.5))
    return group(out)


# ---------------------------------------------------------------- arm (16 x 30, shoulder (8, 4.5), hand (8, 25.5))

def arm(d, o, back=False):
    lk = looks(o)
    k = o["kind"]
    sleeve = _shade(lk["sleeve"], back)
    hand = _shade(lk["hand"], back)
    out = []
    wide = k in ("robe", "maid", "chef")
    if wide:
        out.append(d.toon(smooth([(4, 1.5), (12, 1.5), (13.5, 20), (8, 22), (2.5, 20)], True, 0.5), sleeve, sh=2, hl=1))
    else:
        out.append(d.toon(rrect(3.5, 1, 9, 20.5, 4.5), sleeve, sh=2, hl=1))
    if lk["metal"]:
        out.append(curve("M4 9 q4 2 8 0", darker(sleeve, 0.35), 1.2))
        out.append(curve("M4 15 q4 2 8 0", darker(sleeve, 0.35), 1.2))
        out.append(d.toon(rrect(3, 17, 10, 5, 2), col(o["second"]), sh=1, hl=0.5, ow=DETAIL))
    elif k == "leather":
        out.append(d.toon(rrect(3, 14, 10, 7, 2), _shade(col(o["main"]), back), sh=1, hl=0.5, ow=DETAIL))
        out.append(line([(4.5, 17.5), (11.5, 17.5)], col(o["trim"]), 1))
    elif k == "chain":
        for yy in range(5, 19, 4):
            out.append(curve("M4.5 %s a1.8 1.8 0 0 0 3.5 0 a1.8 1.8 0 0 0 3.5 0" % f(yy), darker(sleeve, 0.35), 0.8))
    elif k not in ("under",):
        out.append(d.flat(rrect(3.2, 17.5, 9.6, 3.5, 1.5), _shade(lk["cuff"], back), ow=DETAIL))
    out.append(d.toon(ellipse(8, 25.5, 4.6, 4.4), hand, sh=1.4, hl=0.8))
    return group(out)


# ---------------------------------------------------------------- leg (18 x 28, hip (9, 3.4), sole y 27.5)

def leg(d, o, back=False):
    lk = looks(o)
    k = o["kind"]
    pants = _shade(lk["pants"], back)
    boot = _shade(lk["boot"], back)
    out = [d.toon(rrect(4.5, 0, 9.5, 20, 4), pants, sh=2, hl=1)]
    if k == "robe" or k == "maid":
        out.append(d.flat(rrect(4.5, 0, 9.5, 10, 3), pants, ow=0))
    if lk["metal"]:
        out.append(d.toon(ellipse(9.2, 11, 4.5, 3.6), col(o["second"]) if k == "legend" else darker(pants, 0.1),
                          sh=1, hl=0.6, ow=DETAIL))
    boot_path = smooth([(4, 17), (13.5, 17), (14, 21.5), (17, 24), (16.5, 27.5), (3.8, 27.5), (3.5, 22)], True, 0.35)
    out.append(d.toon(boot_path, boot, sh=1.8, hl=0.9))
    if k not in ("under",):
        out.append(d.flat(rrect(3.6, 16.5, 10.5, 3.2, 1.5), lighter(boot, 0.18), ow=DETAIL))
    return group(out)


# ---------------------------------------------------------------- hat (72 x 80, head centre (36, 40), r 24)

def hat(d, o):
    h = o.get("hat", "none")
    main, second, trim = col(o["main"]), col(o["second"]), col(o["trim"])
    acc = col(o.get("accent", second))
    cx, cy, r = 36, 40, rigdef.HEAD_R
    out = []
    if h == "none":
        return ""
    if h == "band":
        out.append(d.toon("M%s %s q%s %s %s 0 l-1 6 q%s %s %s 0 z" % (f(cx - r + 1), f(cy - 11), f(r - 1), f(-9), f(2 * r - 2),
                                                                   f(-(r - 2)), f(-8), f(-(2 * r - 4))), acc, sh=1.5, hl=0.8))
        out.append(d.toon(poly([(cx - r + 2, cy - 7), (cx - r - 8, cy - 2), (cx - r - 6, cy + 4), (cx - r + 3, cy - 2)]),
                          acc, sh=1, hl=0.5))
    elif h == "bandana":
        out.append(d.toon(smooth([(cx - r - 1, cy - 6), (cx - r + 4, cy - 22), (cx, cy - r - 2), (cx + r - 4, cy - 20),
                                  (cx + r + 1, cy - 6), (cx, cy - 12)], True, 0.5), acc, sh=2, hl=1))
        for x, y in ((cx - 8, cy - 18), (cx + 6, cy - 20), (cx + 14, cy - 12)):
            out.append(dot(x, y, 1.6, "#ffffff"))
        out.append(d.toon(poly([(cx - r, cy - 8), (cx - r - 10, cy - 4), (cx - r - 8, cy + 4)]), acc, sh=1, hl=0.5))
    elif h == "cap":
        out.append(d.toon("M%s %s a%s %s 0 0 1 %s 0 z" % (f(cx - r - 1), f(cy - 6), f(r + 1), f(r - 2), f(2 * r + 2)),
                          main if o["kind"] != "leather" else second, sh=2.5, hl=1.2))
        out.append(d.toon(smooth([(cx + 2, cy - 9), (cx + r + 14, cy - 8), (cx + r + 12, cy - 3), (cx + 2, cy - 4)], True, 0.4),
                          darker(main, 0.15), sh=1.2, hl=0.5))
        out.append(dot(cx, cy - r + 1, 2.5, trim))
    elif h == "hood":
        hood = smooth([(cx - r - 6, cy + 14), (cx - r - 5, cy - 10), (cx - 6, cy - r - 7), (cx + 12, cy - r - 4),
                       (cx + r + 4, cy - 10), (cx + r + 3, cy + 2), (cx + r - 3, cy - 6), (cx, cy - 15),
                       (cx - r + 7, cy - 4), (cx - r + 2, cy + 16)], True, 0.5)
        out.append(d.toon(hood, second if o["kind"] in ("cloth",) else main, sh=2.5, hl=1.2))
    elif h == "wizard":
        out.append(d.toon(smooth([(cx - r - 10, cy - 8), (cx + r + 10, cy - 8), (cx + r + 6, cy - 2), (cx - r - 6, cy - 2)],
                                 True, 0.4), main, sh=1.5, hl=0.8))
        out.append(d.toon(poly([(cx - r + 4, cy - 7), (cx + 2, cy - r - 22), (cx + 14, cy - r - 16), (cx + 8, cy - r - 12),
                                (cx + r - 4, cy - 7)]), main, sh=2.5, hl=1.2))
        out.append(d.flat(rrect(cx - r + 5, cy - 13, 2 * r - 10, 5, 1), trim, ow=DETAIL))
        out.append(d.toon(star(cx + 1, cy - r + 1, 5, 2.2), trim, sh=0.8, hl=0, ow=DETAIL))
    elif h == "coif":
        out.append(d.toon(smooth([(cx - r - 4, cy + 18), (cx - r - 4, cy - 8), (cx, cy - r - 5), (cx + r + 4, cy - 8),
                                  (cx + r + 3, cy), (cx + r - 3, cy - 4), (cx, cy - 14), (cx - r + 6, cy - 2),
                                  (cx - r + 2, cy + 18)], True, 0.5), main, sh=2.5, hl=1.2))
        for yy in range(int(cy - r), int(cy + 14), 5):
            out.append(curve("M%s %s a2 2 0 0 0 4 0" % (f(cx - r - 1), f(yy)), darker(main, 0.35), 0.8))
    elif h in ("kettle", "helm", "horned", "plume"):
        metal = main if o["kind"] in ("plate", "legend") else P["iron"]
        if h == "kettle":
            out.append(d.toon(smooth([(cx - r - 12, cy - 6), (cx + r + 12, cy - 6), (cx + r + 8, cy - 1), (cx - r - 8, cy - 1)],
                                     True, 0.3), metal, sh=1.5, hl=0.8))
            out.append(d.toon("M%s %s a%s %s 0 0 1 %s 0 z" % (f(cx - r + 1), f(cy - 5), f(r - 1), f(r - 2), f(2 * r - 2)),
                              metal, sh=2.5, hl=1.2))
        else:
            dome = smooth([(cx - r - 3, cy + 4), (cx - r - 2, cy - 12), (cx, cy - r - 4), (cx + r + 2, cy - 12),
                           (cx + r + 3, cy - 2), (cx + r - 2, cy - 6), (cx - r + 6, cy - 6), (cx - r + 3, cy + 4)], True, 0.5)
            out.append(d.toon(dome, metal, sh=2.5, hl=1.2))
            out.append(line([(cx - r + 4, cy - 6), (cx + r - 1, cy - 6)], darker(metal, 0.4), DETAIL))
            out.append(curve("M%s %s q0 %s 0 %s" % (f(cx + 2), f(cy - r - 3), f(8), f(17)), trim, 2.2))
            if h == "horned":
                for s in (-1, 1):
                    x0 = cx + s * (r - 4)
                    out.append(d.toon(smooth([(x0, cy - 16), (x0 + s * 16, cy - 26), (x0 + s * 18, cy - 42),
                                              (x0 + s * 8, cy - 24), (x0 - s * 2, cy - 22)], True, 0.4),
                                      P["cream"], sh=1.5, hl=0.8))
            if h == "plume":
                out.append(d.toon(smooth([(cx, cy - r - 2), (cx - 10, cy - r - 16), (cx - 26, cy - r - 14),
                                          (cx - 30, cy - r - 2), (cx - 14, cy - r - 6)], True, 0.5),
                                  col(o.get("capecolor", P["red"])), sh=1.5, hl=0.8))
    elif h in ("tiara", "crown"):
        if h == "tiara":
            out.append(d.toon(smooth([(cx - r + 2, cy - 12), (cx - 8, cy - r - 2), (cx, cy - r - 10), (cx + 8, cy - r - 2),
                                      (cx + r - 2, cy - 12), (cx, cy - r + 4)], True, 0.5), second, sh=1.5, hl=0.8))
            out.append(d.toon(gem_d(cx, cy - r - 3, 4), trim, sh=0.8, hl=0.4, ow=DETAIL))
        else:
            pts = [(cx - r + 2, cy - 14), (cx - r, cy - r - 12), (cx - 10, cy - r - 2), (cx, cy - r - 16),
                   (cx + 10, cy - r - 2), (cx + r, cy - r - 12), (cx + r - 2, cy - 14)]
            out.append(d.toon(poly(pts), second, sh=2, hl=1))
            out.append(d.flat(rrect(cx - r + 2, cy - 20, 2 * r - 4, 6, 2), darker(second, 0.15), ow=DETAIL))
            for i, x in enumerate((cx - 12, cx, cx + 12)):
                out.append(d.toon(ellipse(x, cy - 17, 2.6), [P["red"], trim, P["gem"]][i], sh=0.6, hl=0, ow=DETAIL * 0.8))
    elif h == "mask":
        out.append(d.toon(rrect(cx - r + 1, cy - 8, 2 * r - 2, 9, 4), second, sh=1.2, hl=0.6))
        out.append(d.flat(ellipse(cx - 4, cy - 3.5, 4.5, 2.5), "#3a2a33", ow=0))
        out.append(d.flat(ellipse(cx + 12, cy - 3.5, 4, 2.5), "#3a2a33", ow=0))
        out.append(d.toon(poly([(cx - r + 1, cy - 6), (cx - r - 10, cy - 2), (cx - r - 8, cy + 4), (cx - r + 1, cy - 1)]),
                          second, sh=1, hl=0.5))
    elif h == "chef":
        out.append(d.toon(rrect(cx - r + 6, cy - r - 2, 2 * r - 12, 12, 2), "#ffffff", sh=1.5, hl=0.8))
        out.append(d.toon(smooth([(cx - r + 4, cy - r + 2), (cx - r - 2, cy - r - 14), (cx - 8, cy - r - 26),
                                  (cx + 8, cy - r - 26), (cx + r + 2, cy - r - 14), (cx + r - 4, cy - r + 2)], True, 0.6),
                          "#ffffff", sh=2.5, hl=1.2))
    elif h == "frill":
        out.append(d.toon(smooth([(cx - r + 4, cy - 14), (cx - 10, cy - r - 2), (cx + 10, cy - r - 2), (cx + r - 4, cy - 14),
                                  (cx, cy - r + 4)], True, 0.5), second, sh=1.5, hl=0.8))
        out.append(curve("M%s %s q3 -4 6 0 q3 -4 6 0 q3 -4 6 0 q3 -4 6 0 q3 -4 6 0 q3 -4 6 0" % (f(cx - 18), f(cy - r - 1)),
                         trim, 1.8))
    elif h == "bow":
        for s in (-1, 1):
            out.append(d.toon(smooth([(cx + 8, cy - r + 2), (cx + 8 + s * 14, cy - r - 8), (cx + 8 + s * 14, cy - r + 10)],
                                     True, 0.5), second if s < 0 else main, sh=1.2, hl=0.6))
        out.append(d.toon(ellipse(cx + 8, cy - r + 1, 4), trim, sh=0.8, hl=0.4))
    elif h == "goggles":
        out.append(d.flat(rrect(cx - r, cy - 16, 2 * r, 4, 2), "#3a2f2a", ow=DETAIL))
        for x in (cx - 4, cx + 12):
            out.append(d.toon(ellipse(x, cy - 16, 6.5), P["iron"], sh=1.2, hl=0.6))
            out.append(d.flat(ellipse(x, cy - 16, 4), P["sky"], ow=DETAIL * 0.8))
            out.append(sparkle(x - 1.5, cy - 17.5, 1.8))
    return group(out)


def gem_d(cx, cy, r):
    return poly([(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)])


# ---------------------------------------------------------------- cape (44 x 48, attach (22, 3.8))

def cape(d, o):
    c = o.get("cape")
    if not c:
        return ""
    cc = col(o.get("capecolor", o["second"]))
    bottom = 30 if c == "short" else 46
    shape = smooth([(12, 3), (32, 3), (36, bottom * 0.5), (40, bottom), (22, bottom - 3), (4, bottom), (8, bottom * 0.5)],
                   True, 0.45)
    out = [d.toon(shape, darker(cc, 0.12), sh=2.5, hl=1.2),
           curve("M16 8 q-3 %s -5 %s" % (f(bottom * 0.4), f(bottom * 0.85)), darker(cc, 0.4), 1.2),
           curve("M28 8 q3 %s 5 %s" % (f(bottom * 0.4), f(bottom * 0.85)), darker(cc, 0.4), 1.2)]
    return group(out)


# ---------------------------------------------------------------- the whole outfit as frames

def part_doc(o, frame_name, label=None):
    w, h, piv = rigdef.FRAMES[frame_name]
    d = Doc(label or frame_name, w, h)
    d.pivot = piv
    if frame_name in ("Body", rigdef.TORSO):
        d.add(torso(d, o))
    elif frame_name in ("ArmL", "ArmR"):
        d.add(arm(d, o, back=frame_name == "ArmL"))
    elif frame_name in ("LegL", "LegR"):
        d.add(leg(d, o, back=frame_name == "LegL"))
    elif frame_name == "Hat":
        d.add(hat(d, o))
    elif frame_name == "Cape":
        d.add(cape(d, o))
    return d


def outfit_frames(o):
    return [part_doc(o, n) for n in rigdef.OUTFIT_FRAMES]
