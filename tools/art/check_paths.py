#!/usr/bin/env python3
"""Checks that the baked resources hold everything the game names, and that the animation data fits the art.

- every path in art/required_paths.txt exists (pictures, sheets and their frames, animator controllers);
- every sprite the data tables name (product and upgrade icons) and every sprite a template names exists;
- every clip a controller names exists, its tracks name parts of the rig, and its sprite keys name frames that the
  part's sheet has; every outfit set of a rig's family has every frame the rig's dressed parts can show.
Prints one line per problem and exits 1 when there is any.
"""
import argparse
import json
import os
import re
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Data table columns that name sprites, and the folder the game looks them up in.
TABLE_SPRITES = {"product.json": {"IMG_PATH": "Images/Product/", "IMG_USE_PATH": "Images/Product/"},
                 "upgrade.json": {"IMG_PATH": "Images/Upgrade/"}}

# Outfit families: the rig that wears them, and the sheets (all of which must dress the same frames).
OUTFIT_SETS = {
    "Hero": ["Female_cloth_0", "Female_cloth_1", "Female_cloth_2", "Female_cloth_2_1", "Female_cloth_2_2",
             "Female_cloth_2_3", "Female_cloth_3", "Female_Leather_0", "Female_Leather_1", "Female_Leather_2",
             "Female_Leather_2_1", "Female_Leather_2_2", "Female_Leather_2_3", "Female_Leather_3",
             "Female_Leather_3_1", "Female_Leather_3_2", "Female_Chain_0", "Female_Chain_1", "Female_Chain_2",
             "Female_Chain_3", "Female_Chain_3_1", "Female_Chain_3_2", "Female_Plate_0", "Female_Plate_1",
             "Female_Plate_2", "Female_Plate_3", "Female_legend_0", "Female_legend_1", "Female_legend_2",
             "Female_legend_3", "Female_Underware", "Female_cloth_basics"],
    "Employee": ["employee_dress%d" % k for k in range(18)],
    "Heroine": ["Female_heroine"],
}
SUIT = "Sprite/Hero/Suit/"


def expand(line):
    m = re.search(r"\{([^{}]*)\}", line)
    if not m:
        return [line]
    body = m.group(1)
    r = re.fullmatch(r"(\d+)\.\.(\d+)", body)
    if r:
        a, b = int(r.group(1)), int(r.group(2))
        width = len(r.group(1)) if r.group(1).startswith("0") else 0
        alts = [str(k).zfill(width) for k in range(a, b + 1)]
    else:
        alts = body.split(",")
    out = []
    for alt in alts:
        out += expand(line[:m.start()] + alt + line[m.end():])
    return out


class Checker:
    def __init__(self, res):
        self.res = res
        self.problems = []
        self.checked = 0
        self._sheets = {}

    def fail(self, msg):
        self.problems.append(msg)

    def png(self, rel):
        p = os.path.join(self.res, rel)
        try:
            with open(p, "rb") as fh:
                head = fh.read(24)
        except OSError:
            return None
        if head[:8] != b"\x89PNG\r\n\x1a\n" or len(head) < 24:
            self.fail("%s: not a PNG" % rel)
            return None
        return struct.unpack(">II", head[16:24])

    def sheet(self, path):
        """Frame names of a sheet (None if the sheet is missing or broken; problems reported once)."""
        if path in self._sheets:
            return self._sheets[path]
        frames = None
        size = self.png(path + ".png")
        try:
            with open(os.path.join(self.res, path + ".json"), encoding="utf-8") as fh:
                js = json.load(fh)
        except (OSError, ValueError) as e:
            js = None
            self.fail("%s: sheet description missing or unreadable (%s)" % (path, e.__class__.__name__))
        if size is None:
            self.fail("%s: sheet picture missing" % path)
        if js is not None and size is not None:
            frames = {}
            if js.get("image") != os.path.basename(path) + ".png" or js.get("scale") != 2:
                self.fail("%s: sheet header should name %s.png at scale 2" % (path, os.path.basename(path)))
            for fr in js.get("frames", []):
                x, y, w, h = fr.get("rect", [0, 0, 0, 0])
                if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > size[0] or y + h > size[1]:
                    self.fail("%s#%s: frame rectangle outside the picture" % (path, fr.get("name")))
                px, py = fr.get("pivot", [0.5, 0.5])
                if not (0 <= px <= 1 and 0 <= py <= 1):
                    self.fail("%s#%s: pivot outside the frame" % (path, fr.get("name")))
                frames[fr.get("name")] = fr
            if not frames:
                self.fail("%s: sheet has no frames" % path)
        self._sheets[path] = frames
        return frames

    def sprite(self, path, why):
        """'Images/x', 'Sprite/Sheet' or 'Sprite/Sheet#frame'."""
        self.checked += 1
        if "#" in path:
            sheet, frame = path.split("#", 1)
            frames = self.sheet(sheet)
            if frames is not None and frame not in frames:
                self.fail("%s: no frame %s in %s (%s)" % (path, frame, sheet, why))
            elif frames is None:
                self.fail("%s: sheet missing (%s)" % (path, why))
            return
        if path.startswith("Sprite/"):
            if self.sheet(path) is None:
                self.fail("%s: sheet missing (%s)" % (path, why))
            return
        if self.png(path + ".png") is None:
            self.fail("%s: picture missing (%s)" % (path, why))

    def json_file(self, rel, why):
        try:
            with open(os.path.join(self.res, rel), encoding="utf-8") as fh:
                return json.load(fh)
        except (OSError, ValueError) as e:
            self.fail("%s: missing or unreadable (%s; %s)" % (rel, e.__class__.__name__, why))
            return None

    # -------------------------------------------------------------- sources of names
    def required(self, list_file):
        with open(list_file, encoding="utf-8") as fh:
            for n, raw in enumerate(fh, 1):
                line = raw.split("#", 1)[0].strip() if not re.search(r"\S#\S", raw) else raw.strip()
                if not line or line.startswith("#"):
                    continue
                for path in expand(line):
                    if path.startswith("Anim/"):
                        self.checked += 1
                        self.json_file(path + ".json", "required_paths.txt line %d" % n)
                    else:
                        self.sprite(path, "required_paths.txt line %d" % n)

    def tables(self):
        data = os.path.join(self.res, "Data")
        for name, cols in TABLE_SPRITES.items():
            p = os.path.join(data, name)
            if not os.path.exists(p):
                continue
            try:
                with open(p, encoding="utf-8") as fh:
                    rows = json.load(fh)["TABLE"]
            except (OSError, ValueError, KeyError, TypeError) as e:
                self.fail("Data/%s: unreadable table (%s)" % (name, e.__class__.__name__))
                continue
            for row in rows:
                for col, prefix in cols.items():
                    v = row.get(col)
                    if isinstance(v, str) and v:
                        self.sprite(prefix + v, "Data/%s %s of ID %s" % (name, col, row.get("ID")))

    def templates(self):
        base = os.path.join(self.res, "Prefab")
        for dirpath, _, names in os.walk(base):
            for n in sorted(names):
                if not n.endswith(".json"):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, n), self.res)
                try:
                    with open(os.path.join(dirpath, n), encoding="utf-8") as fh:
                        tree = json.load(fh)
                except (OSError, ValueError):
                    continue  # templates are checked by the game's own template test
                for path in walk_sprites(tree):
                    self.sprite(path, rel)

    # -------------------------------------------------------------- animation
    def animation(self):
        anim = os.path.join(self.res, "Anim")
        for dirpath, dirnames, names in os.walk(anim):
            rel_dir = os.path.relpath(dirpath, anim)
            if rel_dir.split(os.sep)[0] in ("Rigs", "Clips"):
                continue
            for n in sorted(names):
                if n.endswith(".json"):
                    self.controller(os.path.relpath(os.path.join(dirpath, n), self.res))

    def controller(self, rel):
        c = self.json_file(rel, "animator controller")
        if c is None:
            return
        rig_name = c.get("rig", "")
        rig = self.json_file("Anim/Rigs/%s.json" % rig_name, rel + " rig") if rig_name else None
        parts = {p["name"]: p for p in (rig or {}).get("parts", [])}
        for p in parts.values():
            if p.get("sprite"):
                self.sprite(p["sprite"], "Anim/Rigs/%s.json part %s" % (rig_name, p["name"]))
            if p.get("parent") and p["parent"] not in parts:
                self.fail("Anim/Rigs/%s.json: part %s has an unknown parent %s" % (rig_name, p["name"], p["parent"]))
        states = dict(c.get("states", {}))
        for layer in c.get("layers", []):
            states.update({layer.get("name", "") + "." + k: v for k, v in layer.get("states", {}).items()})
        if c.get("default") not in c.get("states", {}):
            self.fail("%s: default state %s is not a state" % (rel, c.get("default")))
        for t in c.get("transitions", []):
            for end in ("from", "to"):
                s = t.get(end)
                if s != "*" and s not in c.get("states", {}):
                    self.fail("%s: transition %s %s is not a state" % (rel, end, s))
        shown = {}   # part -> frame names the clips can put there
        for st, s in states.items():
            clip = self.json_file("Anim/Clips/%s.json" % s.get("clip"), "%s state %s" % (rel, st))
            if clip is None:
                continue
            if not clip.get("length", 0) > 0:
                self.fail("Anim/Clips/%s.json: length must be positive" % s.get("clip"))
            for part, tr in clip.get("tracks", {}).items():
                if part not in parts:
                    self.fail("Anim/Clips/%s.json: rig %s has no part %s" % (s.get("clip"), rig_name, part))
                    continue
                for key in tr.get("sprite", []):
                    name = key[1]
                    if "/" in name:
                        self.sprite(name, "Anim/Clips/%s.json" % s.get("clip"))
                        continue
                    shown.setdefault(part, set()).add(name)
                    default = parts[part].get("sprite", "")
                    if "#" in default:
                        frames = self.sheet(default.split("#", 1)[0]) or {}
                        if name not in frames:
                            self.fail("Anim/Clips/%s.json: part %s shows %s, which %s lacks"
                                      % (s.get("clip"), part, name, default.split("#", 1)[0]))
            for t, name in clip.get("events", []):
                if not 0 <= t <= clip.get("length", 0):
                    self.fail("Anim/Clips/%s.json: event %s outside the clip" % (s.get("clip"), name))
        # outfit sets of this rig's family must dress every frame its suit parts can show
        for set_name in OUTFIT_SETS.get(rig_name, []):
            frames = self.sheet(SUIT + set_name)
            if frames is None:
                self.fail("%s%s: outfit set missing (worn by rig %s)" % (SUIT, set_name, rig_name))
                continue
            for part, p in parts.items():
                default = p.get("sprite", "")
                if not default.startswith(SUIT):
                    continue
                needed = {default.split("#", 1)[1]} | shown.get(part, set())
                for name in sorted(needed):
                    if name not in frames:
                        self.fail("%s%s: lacks frame %s (part %s of rig %s)" % (SUIT, set_name, name, part, rig_name))
            if rig_name == "Employee" and "Armor-Template2_6" not in frames:
                self.fail("%s%s: lacks Armor-Template2_6 (the costume editor's swatch)" % (SUIT, set_name))


def walk_sprites(node):
    if isinstance(node, dict):
        img = node.get("image")
        if isinstance(img, dict) and isinstance(img.get("sprite"), str) and img["sprite"]:
            yield img["sprite"]
        for k, v in node.items():
            if k in ("children",) or isinstance(v, (dict, list)):
                yield from walk_sprites(v)
    elif isinstance(node, list):
        for v in node:
            yield from walk_sprites(v)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.join(ROOT, "resources"))
    ap.add_argument("--required", default=os.path.join(ROOT, "art", "required_paths.txt"))
    args = ap.parse_args(argv)
    c = Checker(os.path.abspath(args.res))
    c.required(args.required)
    c.tables()
    c.templates()
    c.animation()
    for p in c.problems:
        print("art check: " + p)
    print("art check: %d names checked, %d problems" % (c.checked, len(c.problems)))
    return 1 if c.problems else 0


if __name__ == "__main__":
    sys.exit(main())
