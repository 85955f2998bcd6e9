"""Draws rigged characters from the baked part PNGs the way the engine assembles them, for contact sheets.

A pose is the rig's rest pose plus one clip sampled at a time (offsets added, rotations added, scales multiplied,
parents before children, parts drawn by z); each part shows its frame, taken from the worn outfit sheet when the
sheet has a frame of the slot's name.
"""
import base64
import json
import math
import os
import subprocess
from xml.sax.saxutils import escape

import rigdef

ANIM = None


class Res:
    def __init__(self, root):
        self.root = root
        self.sheets = {}
        self.images = {}
        self.defs = {}
        self.n = 0

    def sheet(self, path):
        if path not in self.sheets:
            try:
                with open(os.path.join(self.root, path + ".json"), encoding="utf-8") as fh:
                    js = json.load(fh)
                self.sheets[path] = {fr["name"]: fr for fr in js["frames"]}
            except (OSError, ValueError):
                self.sheets[path] = None
        return self.sheets[path]

    def image_id(self, path):
        """<defs> id of a PNG (sheet or single image), embedded once per drawing."""
        if path not in self.defs:
            png = os.path.join(self.root, path + ".png")
            if not os.path.exists(png):
                self.defs[path] = None
            else:
                from contact_sheet import png_size
                w, h = png_size(png)
                with open(png, "rb") as fh:
                    b = base64.b64encode(fh.read()).decode()
                self.n += 1
                i = "img%d" % self.n
                self.defs[path] = (i, w, h, '<image id="%s" width="%d" height="%d" href="data:image/png;base64,%s"/>'
                                   % (i, w, h, b))
        return self.defs[path]

    def resolve(self, sprite):
        """'Sheet#frame' or 'Images/x' -> (image id, crop rect px or None, size in layout units, pivot)."""
        if not sprite:
            return None
        if "#" in sprite:
            sheet, frame = sprite.split("#", 1)
            fr = (self.sheet(sheet) or {}).get(frame)
            img = self.image_id(sheet)
            if not fr or not img:
                return None
            x, y, w, h = fr["rect"]
            return img, (x, y, w, h), (w / 2, h / 2), tuple(fr["pivot"])
        img = self.image_id(sprite)
        if not img:
            return None
        return img, None, (img[1] / 2, img[2] / 2), (0.5, 0.5)


def load_json(res, rel):
    """A file of the animation data (rel to resources/Anim)."""
    with open(os.path.join(ANIM, rel), encoding="utf-8") as fh:
        return json.load(fh)


def sample(track, t, stride):
    if not track:
        return None
    keys = sorted(track, key=lambda k: k[0])
    if t <= keys[0][0] or len(keys) == 1:
        return keys[0][1:1 + stride]
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t <= b[0]:
            u = 0 if b[0] == a[0] else (t - a[0]) / (b[0] - a[0])
            return [a[1 + i] + (b[1 + i] - a[1 + i]) * u for i in range(stride)]
    return keys[-1][1:1 + stride]


def pose(rig, clip, t):
    """World pose per part: (x, y, rot, sx, sy, alpha, sprite name override or None)."""
    parts = rig["parts"]
    index = {p["name"]: i for i, p in enumerate(parts)}
    local = []
    for p in parts:
        sc = p.get("scale", [1, 1])
        local.append([p["pos"][0], p["pos"][1], p.get("rot", 0), sc[0], sc[1], 1.0, None])
    if clip:
        length = clip["length"]
        tt = (t % length) if clip.get("loop", True) else min(t, length)
        for name, tr in clip["tracks"].items():
            if name not in index:
                continue
            lp = local[index[name]]
            v = sample(tr.get("pos"), tt, 2)
            if v:
                lp[0] += v[0]
                lp[1] += v[1]
            v = sample(tr.get("rot"), tt, 1)
            if v:
                lp[2] += v[0]
            v = sample(tr.get("scale"), tt, 2)
            if v:
                lp[3] *= v[0]
                lp[4] *= v[1]
            v = sample(tr.get("alpha"), tt, 1)
            if v:
                lp[5] = v[0]
            if tr.get("sprite"):
                cur = None
                for k in sorted(tr["sprite"], key=lambda k: k[0]):
                    if k[0] <= tt or cur is None:
                        cur = k[1]
                lp[6] = cur
    world = [None] * len(parts)

    def ev(i):
        if world[i] is not None:
            return world[i]
        lp = local[i]
        par = parts[i].get("parent", "")
        if not par or par not in index:
            world[i] = list(lp)
        else:
            pp = ev(index[par])
            r = math.radians(pp[2])
            x, y = lp[0] * pp[3], lp[1] * pp[4]
            world[i] = [pp[0] + math.cos(r) * x - math.sin(r) * y, pp[1] + math.sin(r) * x + math.cos(r) * y,
                        pp[2] + lp[2], pp[3] * lp[3], pp[4] * lp[4], lp[5], lp[6]]
        return world[i]

    for i in range(len(parts)):
        ev(i)
    return world


def draw(res, rig, clip, t, ox, oy, outfit=None, slots=None, tints=None, flip=False, scale=1.0):
    """SVG of the rig at (ox, oy) (feet), y up. slots: part -> sprite path; tints: part -> (r, g, b) 0-1."""
    slots = slots or {}
    tints = tints or {}
    world = pose(rig, clip, t)
    parts = rig["parts"]
    order = sorted(range(len(parts)), key=lambda i: (parts[i].get("z", 0), i))
    out = []
    outfit_frames = res.sheet(outfit) if outfit else None
    for i in order:
        p = parts[i]
        name = p["name"]
        sprite = slots.get(name, p.get("sprite", ""))
        override = world[i][6]
        if override:
            if "/" in override:
                sprite = override
            elif "#" in sprite:
                sprite = sprite.split("#", 1)[0] + "#" + override
        if outfit_frames and name in outfit_frames and name not in slots:
            sprite = outfit + "#" + name
            if override and override in outfit_frames:
                sprite = outfit + "#" + override
        r = res.resolve(sprite)
        if not r:
            continue
        (iid, iw, ih, _), crop, (w, h), _ = r
        px, py = p.get("pivot", [0.5, 0.5])
        x, y, rot, sx, sy, alpha, _ = world[i]
        a = math.radians(rot)
        m00, m01 = math.cos(a) * sx, -math.sin(a) * sy
        m10, m11 = math.sin(a) * sx, math.cos(a) * sy
        bx, by = -px * w, h * (1 - py)
        ex = x + m00 * bx + m01 * by
        ey = y + m10 * bx + m11 * by
        k = -1 if flip else 1
        mat = "matrix(%.4f %.4f %.4f %.4f %.3f %.3f)" % (k * m00 * scale, -m10 * scale, -k * m01 * scale, m11 * scale,
                                                         ox + k * ex * scale, oy - ey * scale)
        res.n += 1
        cid = "c%d" % res.n
        if crop:
            cx, cy, cw, ch = crop
        else:
            cx, cy, cw, ch = 0, 0, iw, ih
        filt = ""
        if name in tints:
            tr, tg, tb = tints[name]
            fid = "f%d" % res.n
            out.append('<filter id="%s"><feColorMatrix type="matrix" values="%.3f 0 0 0 0 0 %.3f 0 0 0 0 0 %.3f 0 0 '
                       '0 0 0 1 0"/></filter>' % (fid, tr, tg, tb))
            filt = ' filter="url(#%s)"' % fid
        out.append('<g transform="%s" opacity="%.3f"%s><svg width="%.2f" height="%.2f" viewBox="%d %d %d %d">'
                   '<clipPath id="%s"><rect x="%d" y="%d" width="%d" height="%d"/></clipPath>'
                   '<g clip-path="url(#%s)"><use href="#%s"/></g></svg></g>'
                   % (mat, max(0, min(1, alpha)), filt, w, h, cx, cy, cw, ch, cid, cx, cy, cw, ch, cid, iid))
    return "".join(out)


def key_time(clip):
    """The most telling moment of a clip: a striking event, else the key farthest from rest."""
    for t, name in clip.get("events", []):
        if name in ("Attack", "ArcherAttack", "MoveStart"):
            return t
    best, bt = -1, clip["length"] * 0.5
    times = set()
    for tr in clip["tracks"].values():
        for k in tr.get("rot", []) + tr.get("pos", []):
            times.add(k[0])
    for t in sorted(times):
        s = 0
        for tr in clip["tracks"].values():
            v = sample(tr.get("rot"), t, 1)
            s += abs(v[0]) if v else 0
            v = sample(tr.get("pos"), t, 2)
            s += (abs(v[0]) + abs(v[1])) if v else 0
        if s > best:
            best, bt = s, t
    return bt


def tiles_svg(res, tiles, cols, tw, th, title):
    """tiles: [(label, svg body drawn with feet at (tw/2, th-28))]."""
    rows = (len(tiles) + cols - 1) // cols
    W, H = cols * tw, rows * th + 40
    body = ['<rect width="%d" height="%d" fill="#f4f0f7"/>' % (W, H),
            '<text x="10" y="28" font-family="DejaVu Sans" font-weight="bold" font-size="20" fill="#3a2a33">%s</text>'
            % escape(title)]
    for k, (label, svg) in enumerate(tiles):
        x, y = (k % cols) * tw, 40 + (k // cols) * th
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#e3f3ff" stroke="#c8bfd3"/>' % (x + 2, y, tw - 4, th - 4))
        body.append('<rect x="%d" y="%d" width="%d" height="20" fill="#bfe3a4"/>' % (x + 2, y + th - 44, tw - 4))
        body.append('<g transform="translate(%d %d)">%s</g>' % (x, y, svg))
        body.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="12" fill="#3a2a33" text-anchor="middle">%s'
                    '</text>' % (x + tw / 2, y + th - 10, escape(label)))
    defs = "".join(d[3] for d in res.defs.values() if d)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>'
            % (W, H, W, H, defs, "".join(body)))


def render(svg, out_png):
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    tmp = out_png[:-4] + ".svg"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-f", "png", "-o", out_png, tmp], check=True)
    os.remove(tmp)
    return out_png


HAIR_SAMPLES = [(1, 1, 1), (4, 3, 6), (12, -1, -1), (0, 4, 7), (3, 2, 4), (17, -1, -1), (24, 5, 3), (8, 1, -1)]
HAIR_COLORS = [(1.0, 0.55, 0.25), (0.35, 0.55, 1.0), (1.0, 0.85, 0.3), (0.55, 0.35, 0.2), (0.9, 0.35, 0.8),
               (0.3, 0.3, 0.35), (0.4, 0.9, 0.5), (1.0, 0.4, 0.4)]
SKINS = [(1.0, 0.89, 0.81), (0.95, 0.78, 0.65), (0.85, 0.63, 0.48), (0.66, 0.45, 0.32)]


def hero_slots(k, weapon=None, back=None, item=None, head=0):
    f, b, t = HAIR_SAMPLES[k % len(HAIR_SAMPLES)]
    s = {"HairFront": rigdef.HAIR_SHEETS["HairFront"] + "#frontHair01_%d" % f,
         "HairBack": rigdef.HAIR_SHEETS["HairBack"] + "#backhair01_%d" % b if b >= 1 else "",
         "HairTail": rigdef.HAIR_SHEETS["HairTail"] + "#tail01_%d" % t if t >= 1 else "",
         "Head": rigdef.HAIR_SHEETS["Head"] + "#head01_%d" % (head % 8)}
    if weapon:
        s["WeaponFront"] = weapon
    if back:
        s["WeaponBack"] = back
    if item:
        s["Item"] = item
    return s


def hero_tints(k):
    c = HAIR_COLORS[k % len(HAIR_COLORS)]
    return {"HairFront": c, "HairBack": c, "HairTail": c, "Head": SKINS[k % len(SKINS)]}


def render_all(res_root, out_dir):
    global ANIM
    ANIM = os.path.join(res_root, "Anim")
    made = []
    hero = load_json(res_root, "Rigs/Hero.json")
    idle = load_json(res_root, "Clips/Hero/Idle.json")
    outfits = json.load(open(os.path.join(os.path.dirname(__file__), "..", "..", "art", "outfits.json"), encoding="utf-8"))

    # every outfit on a hero, with the armory's picture of the same level beside it
    res = Res(res_root)
    tiles = []
    names = [o["name"] for o in outfits["hero"]] + [outfits["basic"]["name"]]
    for k, n in enumerate(names):
        svg = draw(res, hero, idle, 0.4, 70, 142, rigdef.SUIT + n, hero_slots(k, head=k), hero_tints(k), scale=1.2)
        if k < 30:
            svg += ('<g transform="translate(112 4) scale(0.5)">%s</g>' % _image(res, "Images/Product/product_2_%02d" % (k + 1)))
        tiles.append(("%d %s" % (k, n), svg))
    made.append(render(tiles_svg(res, tiles, 8, 170, 190, "hero outfits (index, sheet) with the armory icon of level index+1"),
                       os.path.join(out_dir, "poses_outfits.png")))

    res = Res(res_root)
    emp = load_json(res_root, "Rigs/Employee.json")
    tiles = []
    for k, o in enumerate(outfits["employee"]):
        svg = draw(res, emp, idle, 0.4, 70, 142, rigdef.SUIT + o["name"], hero_slots(k + 3, head=k), hero_tints(k + 3),
                   scale=1.2)
        tiles.append((o["name"], svg))
    heroine = load_json(res_root, "Rigs/Heroine.json")
    tiles.append(("Female_heroine", draw(res, heroine, idle, 0.4, 70, 142, None, {}, {}, scale=1.2)))
    made.append(render(tiles_svg(res, tiles, 8, 170, 190, "employee outfits and the heroine"),
                       os.path.join(out_dir, "poses_employees.png")))

    # a key pose of every clip
    ctrl = load_json(res_root, "Hero.json")
    emp_ctrl = load_json(res_root, "Employee.json")
    clips = sorted(set([s["clip"] for s in ctrl["states"].values()] + [s["clip"] for s in emp_ctrl["states"].values()]
                       + ["Hero/" + n for l in ctrl.get("layers", []) for n in l["states"]]))
    weapons = {"Atk_Sword": "Images/Product/product_1_%02d_use", "TakeOut": "Images/Product/product_1_%02d_use",
               "Atk_Crossbow": "Images/Product/product_3_03_use", "work_hammer": "Images/Product/product_1_01_use"}
    page = []
    for k, c in enumerate(clips):
        name = c.split("/")[1]
        cl = load_json(res_root, "Clips/%s.json" % c)
        wf = next((v for p, v in weapons.items() if name.startswith(p)), None)
        if wf and "%" in wf:
            wf = wf % (1 + (k * 7) % 30)
        item = None
        if name in ("Eat", "Feed_Meet_1", "Feed_Meet_2"):
            item = "Images/Dungeon/dungeon_img08" if "Meet" in name else "Images/Product/Meal/ingame_kitchen01"
        elif name in ("Drink",):
            item = "Images/Product/product_5_07_use"
        elif name in ("IceCream",):
            item = "Images/Product/product_6_12_use"
        elif name in ("Feed_Coffee",):
            item = "Images/Dungeon/dungeon_img07"
        elif name.startswith("Dungeon_Idle"):
            item = "Images/Dungeon/dungeon_img09"
        back = "Images/Product/product_3_%02d_use" % (1 + k % 30) if not name.startswith("Atk_Crossbow") else None
        if name.startswith("Atk_Bow"):
            back = "Images/Product/product_3_08_use"
        page.append((name, c, cl, wf, item, back))
    for p in range(0, len(page), 40):
        res = Res(res_root)
        tiles = []
        for j, (name, c, cl, wf, item, back) in enumerate(page[p:p + 40]):
            t = key_time(cl)
            svg = draw(res, hero, cl, 0.0, 50, 142, rigdef.SUIT + names[(p + j) % 31], hero_slots(p + j, wf, back, item),
                       hero_tints(p + j), scale=1.1)
            svg += draw(res, hero, cl, t, 125, 142, rigdef.SUIT + names[(p + j) % 31], hero_slots(p + j, wf, back, item),
                        hero_tints(p + j), scale=1.1)
            tiles.append(("%s  0 / %.2fs" % (name, t), svg))
        made.append(render(tiles_svg(res, tiles, 8, 180, 190, "key poses of the hero and employee clips (start, key)"),
                           os.path.join(out_dir, "poses_clips_%d.png" % (p // 40 + 1))))

    # intro actors, bubbles and props
    res = Res(res_root)
    tiles = []
    for rig_name, ctrl_name, outfit in (("Heroine", "Heroine", None), ("Rabbit", "Rabbit", None),
                                        ("Rabbit2", "Rabbit2", None), ("Frog", "Frog", None)):
        rig = load_json(res_root, "Rigs/%s.json" % rig_name)
        ctl = load_json(res_root, "%s.json" % ctrl_name)
        for st, s in sorted(ctl["states"].items()):
            if outfit and st not in ("Intro_Idle", "Walk", "Intro_Talk_0", "Intro_Despair"):
                continue
            cl = load_json(res_root, "Clips/%s.json" % s["clip"])
            tiles.append(("%s %s" % (rig_name + ("2" if outfit else ""), st),
                          draw(res, rig, cl, key_time(cl), 85, 142, outfit, {}, {}, scale=1.3)))
    for rig_name in ("Emotion", "Feeding", "FlyBox", "TabButton", "Campfire"):
        rig = load_json(res_root, "Rigs/%s.json" % rig_name)
        ctl = load_json(res_root, "%s.json" % rig_name)
        for st, s in sorted(ctl["states"].items()):
            cl = load_json(res_root, "Clips/%s.json" % s["clip"])
            y = 90 if rig_name in ("FlyBox", "TabButton") else 130
            tiles.append(("%s %s" % (rig_name, st), draw(res, rig, cl, key_time(cl), 85, y, None, {}, {},
                                                          scale=0.9 if rig_name == "TabButton" else 1.3)))
    made.append(render(tiles_svg(res, tiles, 8, 170, 190, "intro actors, bubbles, gift box, tabs, campfire"),
                       os.path.join(out_dir, "poses_actors.png")))
    made += render_street(res_root, out_dir)
    return made


def _image(res, path):
    d = res.image_id(path)
    if not d:
        return ""
    return '<use href="#%s"/>' % d[0]


def render_street(res_root, out_dir):
    """Each land's three background layers tiled twice (to show the seam), its sky, sun and clouds, with a kiosk."""
    global ANIM
    ANIM = os.path.join(res_root, "Anim")
    res = Res(res_root)
    hero = load_json(res_root, "Rigs/Hero.json")
    walk = load_json(res_root, "Clips/Hero/Walk.json")
    lands = json.load(open(os.path.join(os.path.dirname(__file__), "..", "..", "art", "lands.json"), encoding="utf-8"))
    W, Hs = 1440, 760
    s = 0.5
    body = []
    for i in range(7):
        g = []
        sky = res.image_id("Images/BG/sky_%d" % i)
        if sky:
            g.append('<svg width="%d" height="%d" viewBox="0 0 %d %d" preserveAspectRatio="none"><use href="#%s"/></svg>'
                     % (W, Hs, sky[1], sky[2], sky[0]))
        if i not in (3, 4, 6):
            g.append(_place(res, "Images/BG/sun", 1100, 40))
        if i not in (4, 6):
            g.append(_place(res, "Images/BG/cloud_0", 200, 60))
            g.append(_place(res, "Images/BG/cloud_2", 760, 110))
        heights = lands["heights"]
        for layer, y in ((2, Hs - 120 - heights[2]), (1, Hs - 150 - heights[1] + 40), (0, Hs - heights[0])):
            for tx in (0, 720):
                g.append(_place(res, "Images/BG/%d_bg_layer_%d" % (i, layer), tx, y + (0 if layer != 1 else 0)))
        g.append(_place(res, "Images/Building/empty_lot", 30, Hs - 150 - 240 + 20))
        for kind, x in (("info_center", 420), ("kiosk_%d" % (i % 6 + 1), 900)):
            g.append(_place(res, "Images/Building/%s_base" % kind, x, Hs - 150 - 480 + 20))
            g.append(_place(res, "Images/Building/%s_tier_%d" % (kind, i % 4), x, Hs - 150 - 480 + 20))
        for k, x in enumerate((300, 700, 1250)):
            g.append(draw(res, hero, walk, 0.15 * k, x, Hs - 120, rigdef.SUIT + "Female_cloth_basics", hero_slots(k + i, head=k),
                          hero_tints(k + i), scale=1.0))
        g.append('<text x="10" y="36" font-family="DejaVu Sans" font-weight="bold" font-size="30" fill="#ffffff" '
                 'stroke="#3a2a33" stroke-width="5" paint-order="stroke">land %d %s</text>' % (i, lands["lands"][i]["name"]))
        body.append('<g transform="translate(0 %d) scale(%s)"><svg width="%d" height="%d" viewBox="0 0 %d %d">%s</svg></g>'
                    % (i * Hs * s, s, W, Hs, W, Hs, "".join(g)))
    defs = "".join(d[3] for d in res.defs.values() if d)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><defs>%s</defs>%s</svg>'
           % (W * s, 7 * Hs * s, defs, "".join(body)))
    return [render(svg, os.path.join(out_dir, "street_lands.png"))]


def _place(res, path, x, y, scale=1.0):
    d = res.image_id(path)
    if not d:
        return ""
    return '<g transform="translate(%s %s) scale(%s)"><svg width="%d" height="%d" viewBox="0 0 %d %d"><use href="#%s"/></svg></g>' % (
        x, y, scale / 2 * 2, d[1] / 2, d[2] / 2, d[1], d[2], d[0])
