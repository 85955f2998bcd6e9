#!/usr/bin/env python3
"""Bakes the game's art: expands the sprite families of art/ into SVG and renders them at 2x with rsvg-convert.

Only what changed is rendered again: a manifest under .art-cache/ keeps the hash of every output's SVG, and a
hash of the whole source tree lets an unchanged tree return at once without even expanding the families.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CACHE = os.path.join(ROOT, ".art-cache")
SCALE = 2
OUT_DIRS = ("Images", "Sprite")
INDEX = "Images/art_index.json"


def log(msg):
    print("art: " + msg, flush=True)


def tree_hash(extra):
    h = hashlib.sha256(extra.encode())
    for base in (os.path.join(ROOT, "art"), HERE):
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d != "__pycache__")
            for name in sorted(filenames):
                if name.endswith((".pyc", ".pyo")):
                    continue
                p = os.path.join(dirpath, name)
                h.update(os.path.relpath(p, ROOT).encode())
                with open(p, "rb") as fh:
                    h.update(hashlib.sha256(fh.read()).digest())
    return h.hexdigest()


def rsvg_version():
    exe = shutil.which("rsvg-convert")
    if not exe:
        return None
    try:
        return subprocess.run([exe, "--version"], capture_output=True, text=True, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return None


def sheet_svg(sheet):
    (w, h), pos = sheet.layout
    parts = []
    for d, (x, y) in zip(sheet.frames, pos):
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">%s</svg>'
                     % (x, y, d.w, d.h, d.w, d.h, d.inner()))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (w, h, w, h, "".join(parts)))


def sheet_json(sheet):
    (_, _), pos = sheet.layout
    frames = []
    for d, (x, y) in zip(sheet.frames, pos):
        frames.append({"name": d.name, "rect": [x * SCALE, y * SCALE, d.w * SCALE, d.h * SCALE],
                       "pivot": [round(d.pivot[0], 4), round(d.pivot[1], 4)]})
    doc = {"image": os.path.basename(sheet.path) + ".png", "scale": SCALE, "frames": frames}
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def render(job):
    """Worker: one SVG to one PNG. Returns (png, error or None)."""
    svg_text, svg_file, png, wpx, hpx = job
    try:
        os.makedirs(os.path.dirname(svg_file), exist_ok=True)
        with open(svg_file, "w", encoding="utf-8") as fh:
            fh.write(svg_text)
        os.makedirs(os.path.dirname(png), exist_ok=True)
        tmp = png + ".tmp"
        r = subprocess.run(["rsvg-convert", "-f", "png", "-w", str(wpx), "-h", str(hpx), "-o", tmp, svg_file],
                           capture_output=True, text=True, timeout=240)
        if r.returncode != 0 or not os.path.exists(tmp):
            return png, (r.stderr.strip() or "rsvg-convert failed with code %d" % r.returncode)
        os.replace(tmp, png)
        return png, None
    except (OSError, subprocess.SubprocessError) as e:
        return png, str(e)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)
    return True


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"), help="resource root to bake into")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--force", action="store_true", help="render everything again")
    ap.add_argument("--family", action="append", help="only this family (development; implies no cleanup)")
    ap.add_argument("--cache", default=CACHE, help="folder of the manifests and expanded SVG files")
    args = ap.parse_args(argv)

    t0 = time.time()
    out = os.path.abspath(args.out)
    version = rsvg_version()
    if version is None:
        log("error: rsvg-convert not found (Debian package librsvg2-bin); no art baked")
        return 1

    key = hashlib.sha1(out.encode()).hexdigest()[:12]
    cache = os.path.join(os.path.abspath(args.cache), key)
    manifest_file = os.path.join(cache, "manifest.json")
    try:
        with open(manifest_file, encoding="utf-8") as fh:
            manifest = json.load(fh)
        if not isinstance(manifest.get("outputs"), dict):
            raise ValueError("no outputs")
    except (OSError, ValueError):
        manifest = {"tree": "", "outputs": {}}

    tree = tree_hash(version + "|" + out)
    if (not args.force and not args.family and manifest.get("tree") == tree
            and all(os.path.exists(os.path.join(out, p)) for p in manifest["outputs"])):
        log("up to date (%d files)" % len(manifest["outputs"]))
        return 0

    import registry
    reg = registry.build(args.family)

    outputs = {}   # relative output file -> hash
    jobs = []
    texts = {}     # json side files
    index = {"images": {}, "sheets": {}}
    for item in reg:
        if item.kind == "image":
            d = item.doc
            svg_text = d.svg()
            rel = item.path + ".png"
            wpx, hpx = d.w * SCALE, d.h * SCALE
            entry = {"size": [d.w, d.h], "family": item.family}
            side = {}
            if d.slice:
                entry["slice"] = list(d.slice)
                left, bottom, right, top = d.slice
                side["border"] = [round(v * SCALE, 2) for v in (left, top, right, bottom)]
            if tuple(d.pivot) != (0.5, 0.5):
                side["pivot"] = [round(d.pivot[0], 4), round(d.pivot[1], 4)]
            if side:
                # the engine reads 9-slice borders (pixels: left, top, right, bottom) and pivots from a side file
                side["scale"] = SCALE
                js = json.dumps(side, sort_keys=True) + "\n"
                texts[item.path + ".sprite.json"] = js
                outputs[item.path + ".sprite.json"] = hashlib.sha1(js.encode()).hexdigest()
            index["images"][item.path] = entry
        else:
            svg_text = sheet_svg(item)
            rel = item.path + ".png"
            (w, h), _ = item.layout
            wpx, hpx = w * SCALE, h * SCALE
            js = sheet_json(item)
            texts[item.path + ".json"] = js
            outputs[item.path + ".json"] = hashlib.sha1(js.encode()).hexdigest()
            index["sheets"][item.path] = {"frames": [fr.name for fr in item.frames], "family": item.family}
        digest = hashlib.sha1(("%dx%d|" % (wpx, hpx) + svg_text).encode()).hexdigest()
        outputs[rel] = digest
        png = os.path.join(out, rel)
        if args.force or manifest["outputs"].get(rel) != digest or not os.path.exists(png):
            jobs.append((svg_text, os.path.join(cache, "svg", item.path + ".svg"), png, wpx, hpx))

    if not args.family:
        texts[INDEX] = json.dumps(index, indent=1, sort_keys=True) + "\n"
        outputs[INDEX] = hashlib.sha1(texts[INDEX].encode()).hexdigest()

    errors = []
    if jobs:
        log("rendering %d of %d pictures with %d workers" % (len(jobs), sum(1 for _ in reg), args.jobs))
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for png, err in pool.map(render, jobs, chunksize=4):
                if err:
                    errors.append((png, err))
                    outputs.pop(os.path.relpath(png, out), None)
    for rel, text in texts.items():
        write_if_changed(os.path.join(out, rel), text)

    if args.family:
        manifest["outputs"].update(outputs)
        manifest["tree"] = ""
    else:
        stale = [p for p in manifest["outputs"] if p not in outputs]
        for p in stale:
            try:
                os.remove(os.path.join(out, p))
            except OSError:
                pass
        if stale:
            log("removed %d pictures no longer made" % len(stale))
        manifest = {"tree": "" if errors else tree, "outputs": outputs}
    os.makedirs(cache, exist_ok=True)
    with open(manifest_file + ".tmp", "w", encoding="utf-8") as fh:
        json.dump(manifest, fh, indent=0, sort_keys=True)
    os.replace(manifest_file + ".tmp", manifest_file)

    for png, err in errors:
        log("error: %s: %s" % (os.path.relpath(png, out), err))
    log("%d rendered, %d files, %.1f s" % (len(jobs) - len(errors), len(outputs), time.time() - t0))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
