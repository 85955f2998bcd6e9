#!/usr/bin/env python3
"""Contact sheets of the baked art: one montage per sprite family (and per kiosk for products) in build/contact/.

Each tile shows a baked PNG on a checkerboard with its name, so a person can look over a whole family at once.
The montage is composed as an SVG of embedded PNGs and rendered with rsvg-convert. With --poses it also draws the
heroes in several outfits and a key pose of every animation clip (see poses.py).
"""
import argparse
import base64
import json
import os
import re
import struct
import subprocess
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

TILE = 150
PAGE = 60


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: %s" % path)
    return struct.unpack(">II", head[16:24])


def data_uri(path):
    with open(path, "rb") as fh:
        return "data:image/png;base64," + base64.b64encode(fh.read()).decode()


def checker(w, h):
    return ('<defs><pattern id="ck" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#e9e4ee"/><rect width="8" height="8" fill="#d6cfdd"/>'
            '<rect x="8" y="8" width="8" height="8" fill="#d6cfdd"/></pattern></defs>'
            '<rect width="%d" height="%d" fill="#f7f4fa"/>' % (w, h))


def montage(tiles, title, out_png, cols=10, tile=TILE):
    """tiles: list of (label, png path or None, optional crop (x, y, w, h) in pixels)."""
    rows = (len(tiles) + cols - 1) // cols
    w, h = cols * tile, rows * (tile + 18) + 40
    parts = [checker(w, h), '<text x="10" y="28" font-family="DejaVu Sans" font-weight="bold" font-size="20" '
             'fill="#3a2a33">%s</text>' % escape(title)]
    for i, t in enumerate(tiles):
        label, png = t[0], t[1]
        crop = t[2] if len(t) > 2 else None
        x = (i % cols) * tile
        y = 40 + (i // cols) * (tile + 18)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#ck)" stroke="#bfb6c8"/>'
                     % (x + 3, y, tile - 6, tile - 6))
        if png and os.path.exists(png):
            pw, ph = png_size(png)
            if crop:
                cx, cy, cw, ch = crop
            else:
                cx, cy, cw, ch = 0, 0, pw, ph
            s = min((tile - 14) / cw, (tile - 14) / ch, 1.0)
            dw, dh = cw * s, ch * s
            ox, oy = x + (tile - dw) / 2, y + (tile - 6 - dh) / 2
            parts.append('<svg x="%.1f" y="%.1f" width="%.1f" height="%.1f" viewBox="%d %d %d %d">'
                         '<image width="%d" height="%d" href="%s"/></svg>' % (ox, oy, dw, dh, cx, cy, cw, ch, pw, ph,
                                                                           data_uri(png)))
        else:
            parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="14" fill="#d0204a" '
                         'text-anchor="middle">missing</text>' % (x + tile / 2, y + tile / 2))
        parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="11" fill="#3a2a33" text-anchor="middle">'
                     '%s</text>' % (x + tile / 2, y + tile + 8, escape(label[-24:])))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
           % (w, h, w, h, "".join(parts)))
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    svg_file = out_png[:-4] + ".svg"
    with open(svg_file, "w", encoding="utf-8") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-f", "png", "-o", out_png, svg_file], check=True)
    os.remove(svg_file)
    return out_png


def group_key(path, family):
    m = re.match(r"Images/Product/product_(\d)_", path)
    if m:
        return "products_kiosk%s" % m.group(1)
    if path.startswith("Sprite/Hero/Suit/"):
        return "outfit_sheets"
    if path.startswith("Sprite/Hero/Hair/"):
        return "hair"
    return family


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.join(ROOT, "resources"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "contact"))
    ap.add_argument("--family", action="append", help="only these groups")
    ap.add_argument("--frames", action="store_true", help="show sheet frames one by one instead of whole sheets")
    ap.add_argument("--poses", action="store_true", help="also draw outfits and animation key poses")
    args = ap.parse_args(argv)

    index_file = os.path.join(args.res, "Images", "art_index.json")
    try:
        with open(index_file, encoding="utf-8") as fh:
            index = json.load(fh)
    except (OSError, ValueError) as e:
        print("contact: cannot read %s (%s); bake first" % (index_file, e), file=sys.stderr)
        return 1

    groups = {}
    for path, e in sorted(index["images"].items()):
        groups.setdefault(group_key(path, e["family"]), []).append((path.split("/")[-1], os.path.join(args.res, path + ".png")))
    for path, e in sorted(index["sheets"].items()):
        png = os.path.join(args.res, path + ".png")
        key = group_key(path, e["family"])
        if args.frames or key == "hair":
            with open(os.path.join(args.res, path + ".json"), encoding="utf-8") as fh:
                sj = json.load(fh)
            for k, fr in enumerate(sj["frames"]):
                groups.setdefault(key, []).append(("%s#%d %s" % (path.split("/")[-1], k, fr["name"]), png, fr["rect"]))
        else:
            groups.setdefault(key, []).append((path.split("/")[-1], png))

    made = []
    for key, tiles in groups.items():
        if args.family and key not in args.family:
            continue
        for p in range(0, len(tiles), PAGE):
            suffix = "" if len(tiles) <= PAGE else "_%d" % (p // PAGE + 1)
            made.append(montage(tiles[p:p + PAGE], "%s%s (%d)" % (key, suffix, len(tiles)),
                                os.path.join(args.out, key + suffix + ".png")))
    if args.poses:
        import poses
        made += poses.render_all(args.res, args.out)
    for m in made:
        print("contact:", os.path.relpath(m, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
