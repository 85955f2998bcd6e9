"""Tests of the art pipeline: sheet packing, incremental baking, sheet files, animation data and the path checker."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOLS = os.path.join(ROOT, "tools", "art")
sys.path.insert(0, TOOLS)

import check_paths  # noqa: E402
import registry  # noqa: E402

HAVE_RSVG = shutil.which("rsvg-convert") is not None


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def bake(out, *extra):
    r = subprocess.run([sys.executable, os.path.join(TOOLS, "bake.py"), "--out", out, "--cache", os.path.join(out, ".cache"),
                        "--jobs", "2"] + list(extra),
                       capture_output=True, text=True, timeout=280)
    if r.returncode != 0:
        raise AssertionError("bake failed:\n" + r.stdout + r.stderr)
    return r.stdout


class PackTest(unittest.TestCase):
    def test_frames_keep_order_never_overlap_and_stay_inside(self):
        cases = [[(10, 10)], [(40, 12), (8, 30), (8, 30), (100, 4), (1, 1)], [(30 + (k * 7) % 23, 5 + (k * 11) % 31)
                                                                              for k in range(60)]]
        for sizes in cases:
            (w, h), pos = registry.pack(sizes)
            self.assertEqual(len(pos), len(sizes))
            rects = [(x, y, sw, sh) for (x, y), (sw, sh) in zip(pos, sizes)]
            for i, (x, y, sw, sh) in enumerate(rects):
                self.assertTrue(x >= registry.GAP and y >= registry.GAP and x + sw <= w and y + sh <= h, (sizes, i))
                for j in range(i):
                    ox, oy, ow, oh = rects[j]
                    apart = x + sw + registry.GAP <= ox or ox + ow + registry.GAP <= x or \
                        y + sh + registry.GAP <= oy or oy + oh + registry.GAP <= y
                    self.assertTrue(apart, "frames %d and %d touch in %s" % (i, j, sizes))


@unittest.skipUnless(HAVE_RSVG, "rsvg-convert is not installed")
class BakeTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="qv-art-")

    def tearDown(self):
        shutil.rmtree(self.out, ignore_errors=True)

    def pngs(self):
        found = {}
        for dirpath, _, names in os.walk(self.out):
            for n in names:
                if n.endswith(".png"):
                    p = os.path.join(dirpath, n)
                    found[os.path.relpath(p, self.out)] = os.stat(p).st_mtime_ns
        return found

    def test_rebakes_only_what_is_missing_and_at_twice_the_layout_size(self):
        bake(self.out, "--family", "dungeon")
        first = self.pngs()
        reg = registry.build(["dungeon"])
        self.assertEqual(set(first), {it.path + ".png" for it in reg})
        for it in reg:
            if it.kind == "image":
                self.assertEqual(png_size(os.path.join(self.out, it.path + ".png")), (it.doc.w * 2, it.doc.h * 2), it.path)
        self.assertIn(" 0 rendered", bake(self.out, "--family", "dungeon"))
        self.assertEqual(self.pngs(), first)
        gone = "Images/Dungeon/spear.png"
        os.remove(os.path.join(self.out, gone))
        bake(self.out, "--family", "dungeon")
        again = self.pngs()
        self.assertIn(gone, again)
        self.assertEqual({k: v for k, v in again.items() if k != gone}, {k: v for k, v in first.items() if k != gone})

    def test_sheet_file_names_frames_inside_its_picture(self):
        bake(self.out, "--family", "dungeon")
        with open(os.path.join(self.out, "Sprite/Dungeon/Campfire.json"), encoding="utf-8") as fh:
            sheet = json.load(fh)
        self.assertEqual(sheet["image"], "Campfire.png")
        self.assertEqual(sheet["scale"], 2)
        self.assertEqual([fr["name"] for fr in sheet["frames"]], ["fire_0", "fire_1", "fire_2", "fire_3"])
        w, h = png_size(os.path.join(self.out, "Sprite/Dungeon/Campfire.png"))
        for fr in sheet["frames"]:
            x, y, fw, fh_ = fr["rect"]
            self.assertTrue(0 <= x and 0 <= y and x + fw <= w and y + fh_ <= h, fr)
            self.assertTrue(all(0 <= v <= 1 for v in fr["pivot"]), fr)


class AnimDataTest(unittest.TestCase):
    def test_committed_animation_files_are_current(self):
        r = subprocess.run([sys.executable, os.path.join(TOOLS, "make_anim.py"), "--check"], capture_output=True, text=True,
                           timeout=120)
        self.assertEqual(r.returncode, 0, "run tools/art/make_anim.py:\n" + r.stdout)


def write_png(path, w, h):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", w, h) + b"\x08\x06\x00\x00\x00")


def write_json(root, rel, obj):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as fh:
        json.dump(obj, fh)


def sheet(root, path, names):
    write_png(os.path.join(root, path + ".png"), 64, 64)
    write_json(root, path + ".json", {"image": os.path.basename(path) + ".png", "scale": 2,
                                      "frames": [{"name": n, "rect": [0, 0, 8, 8], "pivot": [0.5, 0.5]} for n in names]})


class CheckerTest(unittest.TestCase):
    def test_expands_lists_ranges_and_padded_numbers(self):
        cases = [("a/b", ["a/b"]), ("x_{0..2}", ["x_0", "x_1", "x_2"]), ("img{07,08}", ["img07", "img08"]),
                 ("{a,b}_{1..2}", ["a_1", "a_2", "b_1", "b_2"]), ("n{08..10}", ["n08", "n09", "n10"])]
        for line, want in cases:
            self.assertEqual(check_paths.expand(line), want, line)

    def test_reports_outfit_lacking_a_part_and_clip_naming_unknown_part_or_frame(self):
        res = tempfile.mkdtemp(prefix="qv-check-")
        self.addCleanup(shutil.rmtree, res, True)
        suit = check_paths.SUIT
        sheet(res, suit + "Doll_a", ["Body", "ArmL", "ArmL_fist"])
        sheet(res, suit + "Doll_b", ["Body", "ArmL_fist"])            # no ArmL
        sheet(res, suit + "Doll_c", ["Body", "ArmL"])                 # no ArmL_fist, which a clip shows
        write_json(res, "Anim/Rigs/Doll.json", {"parts": [
            {"name": "Body", "parent": "", "sprite": suit + "Doll_a#Body"},
            {"name": "ArmL", "parent": "Body", "sprite": suit + "Doll_a#ArmL"}]})
        write_json(res, "Anim/Clips/Doll/Wave.json", {"length": 1, "tracks": {
            "ArmL": {"sprite": [[0, "ArmL_fist"]]}, "Tail": {"rot": [[0, 5]]}}})
        write_json(res, "Anim/Doll.json", {"rig": "Doll", "default": "Wave", "states": {"Wave": {"clip": "Doll/Wave"}},
                                           "transitions": [{"from": "*", "to": "Jump", "trigger": "Jump"}]})
        saved = dict(check_paths.OUTFIT_SETS)
        check_paths.OUTFIT_SETS["Doll"] = ["Doll_a", "Doll_b", "Doll_c", "Doll_missing"]
        self.addCleanup(lambda: (check_paths.OUTFIT_SETS.clear(), check_paths.OUTFIT_SETS.update(saved)))
        c = check_paths.Checker(res)
        c.animation()
        text = "\n".join(c.problems)
        self.assertIn("Doll_b: lacks frame ArmL ", text)
        self.assertIn("Doll_c: lacks frame ArmL_fist", text)
        self.assertIn("Doll_missing: outfit set missing", text)
        self.assertIn("rig Doll has no part Tail", text)
        self.assertIn("transition to Jump is not a state", text)
        self.assertNotIn("Doll_a:", text)

    def test_reports_table_sprites_that_were_not_baked(self):
        res = tempfile.mkdtemp(prefix="qv-check-")
        self.addCleanup(shutil.rmtree, res, True)
        write_png(os.path.join(res, "Images/Product/p_1.png"), 4, 4)
        write_json(res, "Data/product.json", {"TABLE": [{"ID": 1, "IMG_PATH": "p_1", "IMG_USE_PATH": "p_1_use"}]})
        c = check_paths.Checker(res)
        c.tables()
        self.assertEqual(len(c.problems), 1)
        self.assertIn("Images/Product/p_1_use", c.problems[0])


if __name__ == "__main__":
    unittest.main()
