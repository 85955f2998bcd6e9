#!/usr/bin/env python3
"""Makes the browser build's site: the resources cut down for the download, the page around the game,
content-named files, and a brotli and a gzip copy of each that shrinks.

- fonts: only the glyphs the game's texts use, in both languages (pyftsubset);
- sounds: MP3 (lame), which every browser decodes itself, and a table of each clip's exact length;
- images: 8-bit palettes where the picture stays the same to the eye (pngquant), kept as PNG;
- everything else as it is. One data package holds the resources; the page, the game's script, its
  WebAssembly and the package are named after their contents, so a browser may keep them for good.

Work already done is kept in a cache folder keyed by the input's contents: an unchanged tree repeats none.
"""
import argparse
import concurrent.futures
import glob
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB = os.path.join(ROOT, "web")
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"

# Folders of the resource root the game loads in a browser (Fonts and Sounds are made anew below).
COPIED = ("Anim", "Config", "Data", "Prefab")
IMAGES = ("Images", "Sprite")


def sha(data):
    return hashlib.sha256(data).hexdigest()


def file_sha(path):
    with open(path, "rb") as f:
        return sha(f.read())


def cached(cache, key, suffix, make):
    """The cached output for `key`, made by make(out_path) the first time."""
    out = os.path.join(cache, key[:2], key + suffix)
    if not os.path.isfile(out):
        os.makedirs(os.path.dirname(out), exist_ok=True)
        tmp = out + ".tmp%d" % os.getpid()
        make(tmp)
        os.replace(tmp, out)
    return out


def link_or_copy(src, dest):
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    if os.path.exists(dest):
        os.remove(dest)
    try:
        os.link(src, dest)
    except OSError:
        shutil.copyfile(src, dest)


def text_characters(resources):
    """Every character of every JSON text the game can show (tables, language texts, names, templates)."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("\u00a0\u2026\u00b7\u00d7\u2605\u2606")
    sources = glob.glob(os.path.join(resources, "**", "*.json"), recursive=True)
    # Texts made in code (unit letters, signs, separators) come from the sources.
    sources += glob.glob(os.path.join(ROOT, "src", "**", "*.cpp"), recursive=True)
    sources += glob.glob(os.path.join(ROOT, "src", "**", "*.h"), recursive=True)
    for path in sources:
        with open(path, encoding="utf-8", errors="ignore") as f:
            chars.update(f.read())
    return "".join(sorted(c for c in chars if c >= " "))


def pack_fonts(resources, stage, cache):
    chars = text_characters(resources)
    os.makedirs(os.path.join(stage, "Fonts"), exist_ok=True)
    for src in sorted(glob.glob(os.path.join(resources, "Fonts", "*.ttf"))):
        key = sha((file_sha(src) + chars).encode())

        def make(out, src=src):
            text_file = out + ".txt"
            with open(text_file, "w", encoding="utf-8") as f:
                f.write(chars)
            subprocess.run(["pyftsubset", src, "--text-file=" + text_file,
                            "--output-file=" + out, "--layout-features=*", "--no-hinting", "--desubroutinize"],
                           check=True, capture_output=True)
            os.remove(text_file)

        link_or_copy(cached(cache, key, ".ttf", make), os.path.join(stage, "Fonts", os.path.basename(src)))


def encode_sound(src, out):
    with wave.open(src) as w:
        channels = w.getnchannels()
    music = os.sep + "BGM" + os.sep in src
    kbps = "96" if music else "64"
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", kbps, "-m", "s" if channels > 1 else "m", src, out],
                   check=True)


def pack_sounds(resources, stage, cache):
    table = {}
    jobs = []
    for src in sorted(glob.glob(os.path.join(resources, "Sounds", "**", "*.wav"), recursive=True)):
        rel = os.path.relpath(src, resources)[: -len(".wav")]
        with wave.open(src) as w:
            table[rel.replace(os.sep, "/")] = {"file": rel.replace(os.sep, "/") + ".mp3", "rate": w.getframerate(),
                                                "channels": w.getnchannels(), "frames": w.getnframes()}
        jobs.append((src, rel))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        outs = list(pool.map(lambda j: cached(cache, file_sha(j[0]), ".mp3", lambda out: encode_sound(j[0], out)), jobs))
    for (src, rel), out in zip(jobs, outs):
        link_or_copy(out, os.path.join(stage, rel + ".mp3"))
    with open(os.path.join(stage, "Sounds", "clips.json"), "w") as f:
        json.dump(table, f, indent=1, sort_keys=True)


def quantize(src, out):
    # pngquant refuses (exit 99) when the palette would show: then the picture stays as it was.
    result = subprocess.run(["pngquant", "--quality=70-100", "--speed", "3", "--strip", "--output", out, "--", src],
                            capture_output=True)
    if result.returncode != 0 or not os.path.isfile(out) or os.path.getsize(out) >= os.path.getsize(src):
        shutil.copyfile(src, out)


def pack_images(resources, stage, cache):
    jobs = []
    for folder in IMAGES:
        for src in glob.glob(os.path.join(resources, folder, "**", "*"), recursive=True):
            if not os.path.isfile(src):
                continue
            dest = os.path.join(stage, os.path.relpath(src, resources))
            if src.endswith(".png"):
                jobs.append((src, dest))
            else:
                link_or_copy(src, dest)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        outs = list(pool.map(lambda j: cached(cache, file_sha(j[0]), ".png", lambda out: quantize(j[0], out)), jobs))
    for (src, dest), out in zip(jobs, outs):
        link_or_copy(out, dest)


def stage_resources(resources, stage, cache):
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    os.makedirs(stage)
    for folder in COPIED:
        src = os.path.join(resources, folder)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(stage, folder))
    pack_fonts(resources, stage, cache)
    pack_sounds(resources, stage, cache)
    pack_images(resources, stage, cache)


def precompress(path):
    """path.br and path.gz beside the file, each only where it is smaller than the file itself."""
    with open(path, "rb") as f:
        data = f.read()
    size = len(data)
    for suffix in (".br", ".gz"):
        out = path + suffix
        if os.path.exists(out):
            os.remove(out)
    if path.endswith((".png", ".mp3")):
        return
    br = subprocess.run(["brotli", "-c", "-q", "11" if size < 4 << 20 else "9", path], check=True,
                        capture_output=True).stdout
    if len(br) < size:
        with open(path + ".br", "wb") as f:
            f.write(br)
    gz = gzip.compress(data, 9, mtime=0)
    if len(gz) < size:
        with open(path + ".gz", "wb") as f:
            f.write(gz)


def named(site, src, stem, ext):
    """Copies src into site/ as stem.<hash>.ext and returns that name."""
    name = "%s.%s%s" % (stem, file_sha(src)[:10], ext)
    shutil.copyfile(src, os.path.join(site, name))
    return name


def render_icons(site):
    icons = []
    for size in (192, 512):
        name = "icon-%d.png" % size
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", os.path.join(site, name),
                        os.path.join(WEB, "icon.svg")], check=True)
        icons.append(name)
    shutil.copyfile(os.path.join(WEB, "icon.svg"), os.path.join(site, "icon.svg"))
    return icons + ["icon.svg"]


def fill(template, out, values):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for key, value in values.items():
        text = text.replace("@" + key + "@", value)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def fingerprint(resources, build):
    """Names, sizes and times of everything the site is made from: the resources, the game, the page, this tool."""
    h = hashlib.sha256()
    paths = [os.path.join(build, "web", name) for name in
             ("quorvandell.js", "quorvandell.wasm", "qv_frame_figures.js", "qv_frame_figures.wasm")]
    paths.append(os.path.abspath(__file__))
    paths += glob.glob(os.path.join(WEB, "*"))
    paths += glob.glob(os.path.join(resources, "**", "*"), recursive=True)
    for p in sorted(paths):
        if os.path.isfile(p):
            st = os.stat(p)
            h.update(("%s %d %d\n" % (p, st.st_size, st.st_mtime_ns)).encode())
    return h.hexdigest()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, help="the browser build folder (quorvandell.js and .wasm)")
    ap.add_argument("--resources", default=os.path.join(ROOT, "resources"))
    ap.add_argument("--cache", default=None, help="where cut fonts, sounds and images are kept")
    args = ap.parse_args(argv)
    build = os.path.abspath(args.build)
    cache = args.cache or os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
                                       "quorvandell", "web-package")
    stage = os.path.join(build, "package", "resources")
    site = os.path.join(build, "site")

    # Nothing to do when no input changed since the last site was made.
    inputs = fingerprint(os.path.abspath(args.resources), build)
    stamp = os.path.join(build, "package", "inputs.sha")
    if os.path.isdir(site) and os.path.isfile(stamp) and open(stamp).read() == inputs:
        print("web: site up to date")
        return 0
    stage_resources(os.path.abspath(args.resources), stage, cache)
    data = os.path.join(build, "package", "resources.data")
    loader = os.path.join(build, "package", "resources.js")
    subprocess.run([sys.executable, PACKAGER, data, "--preload", stage + "@/resources", "--js-output=" + loader,
                    "--no-node"], check=True, capture_output=True,
                   env=dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs")))

    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    files = {
        "quorvandell.js": named(site, os.path.join(build, "web", "quorvandell.js"), "quorvandell", ".js"),
        "quorvandell.wasm": named(site, os.path.join(build, "web", "quorvandell.wasm"), "quorvandell", ".wasm"),
        "resources.data": named(site, data, "resources", ".data"),
        "resources.js": named(site, loader, "resources", ".js"),
    }
    files["app.js"] = named(site, os.path.join(WEB, "app.js"), "app", ".js")
    # The benchmark page and its program: not part of the game, so not kept for offline play.
    bench = {
        "qv_frame_figures.js": named(site, os.path.join(build, "web", "qv_frame_figures.js"), "qv_frame_figures", ".js"),
        "qv_frame_figures.wasm": named(site, os.path.join(build, "web", "qv_frame_figures.wasm"), "qv_frame_figures",
                                       ".wasm"),
        "resources.data": files["resources.data"],
    }
    fill(os.path.join(WEB, "bench.html"), os.path.join(site, "bench.html"),
         {"FILES": json.dumps(bench, sort_keys=True), "RESOURCES": files["resources.js"],
          "FIGURES": bench["qv_frame_figures.js"]})
    icons = render_icons(site)
    shutil.copyfile(os.path.join(WEB, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    # The login's return page: fetched fresh at each login, so not kept for offline play.
    shutil.copyfile(os.path.join(WEB, "callback.html"), os.path.join(site, "callback.html"))
    fill(os.path.join(WEB, "index.html"), os.path.join(site, "index.html"),
         {"FILES": json.dumps(files, sort_keys=True), "APP": files["app.js"]})
    shells = ["./", "index.html", "manifest.webmanifest"] + icons
    precache = shells + sorted(set(files.values()))
    version = sha("".join(precache).encode() + open(os.path.join(site, "index.html"), "rb").read())[:12]
    fill(os.path.join(WEB, "sw.js"), os.path.join(site, "sw.js"),
         {"VERSION": version, "PRECACHE": json.dumps(precache)})
    for name in sorted(os.listdir(site)):
        precompress(os.path.join(site, name))
    total = sum(os.path.getsize(os.path.join(site, n)) for n in os.listdir(site) if not n.endswith((".br", ".gz")))
    with open(stamp, "w") as f:
        f.write(inputs)
    print("web: site %s (%d files, %.1f MB before compression)" % (site, len(os.listdir(site)), total / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
