#!/usr/bin/env python3
"""Copies the game's fonts from the system font packages into resources/Fonts (only when they changed)."""
import argparse
import filecmp
import os
import shutil
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# resource name -> candidate system files, first found wins (Debian: fonts-dejavu-core, fonts-nanum).
FONTS = {
    "english.ttf": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
    "english_bold.ttf": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
    "korean.ttf": ["/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                   "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf"],
    "korean_bold.ttf": ["/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
                        "/usr/share/fonts/truetype/nanum/NanumBarunGothicBold.ttf"],
}
REQUIRED = ("english.ttf", "korean.ttf")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"))
    args = ap.parse_args(argv)
    dest_dir = os.path.join(os.path.abspath(args.out), "Fonts")
    os.makedirs(dest_dir, exist_ok=True)
    copied, missing = [], []
    for name, candidates in FONTS.items():
        src = next((c for c in candidates if os.path.isfile(c)), None)
        if src is None:
            missing.append(name)
            continue
        dest = os.path.join(dest_dir, name)
        if os.path.isfile(dest) and filecmp.cmp(src, dest, shallow=False):
            continue
        shutil.copyfile(src, dest + ".tmp")
        os.replace(dest + ".tmp", dest)
        copied.append(name)
    for name in missing:
        print("fonts: %s: no system font found (install fonts-dejavu-core and fonts-nanum)" % name, file=sys.stderr)
    print("fonts: %s" % (("copied " + ", ".join(copied)) if copied else "up to date"))
    return 1 if any(n in missing for n in REQUIRED) else 0


if __name__ == "__main__":
    sys.exit(main())
