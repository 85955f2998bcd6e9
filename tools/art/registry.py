"""The list of everything the art generator makes: single images and sprite sheets, by resource path."""
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

# Family modules under families/, in contact-sheet order.
FAMILIES = ["ui", "products", "upgrades", "buildings", "lands", "dungeon", "fx", "heroes", "intro"]

GAP = 2  # layout units between sheet frames, so filtering never bleeds a neighbour in


class Image:
    def __init__(self, path, doc, family):
        self.path, self.doc, self.family = path, doc, family
        self.kind = "image"


class Sheet:
    def __init__(self, path, frames, family):
        self.path, self.frames, self.family = path, frames, family
        self.kind = "sheet"
        self.layout = pack([(d.w, d.h) for d in frames])

    @property
    def size(self):
        return self.layout[0]


class Registry:
    def __init__(self):
        self.items = {}
        self.order = []

    def _put(self, item):
        if item.path in self.items:
            raise ValueError("two art items share the path %s" % item.path)
        self.items[item.path] = item
        self.order.append(item.path)

    def image(self, path, doc, family):
        self._put(Image(path, doc, family))

    def sheet(self, path, frames, family):
        names = [d.name for d in frames]
        if len(set(names)) != len(names):
            raise ValueError("sheet %s has repeated frame names" % path)
        self._put(Sheet(path, frames, family))

    def __iter__(self):
        return (self.items[p] for p in self.order)


def pack(sizes):
    """Shelf packing in layout units; returns ((W, H), [(x, y) per frame, in the given order])."""
    if not sizes:
        return (1, 1), []
    area = sum((w + GAP) * (h + GAP) for w, h in sizes)
    widest = max(w for w, _ in sizes) + GAP
    width = max(widest, int(area ** 0.5 * 1.15) + 1)
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], i))
    pos = [None] * len(sizes)
    x = y = GAP
    shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w + GAP > width:
            x = GAP
            y += shelf + GAP
            shelf = 0
        pos[i] = (x, y)
        x += w + GAP
        shelf = max(shelf, h)
    return (width, y + shelf + GAP), pos


def build(only_families=None):
    reg = Registry()
    for name in FAMILIES:
        if only_families and name not in only_families:
            continue
        mod = importlib.import_module("families." + name)
        mod.build(reg)
    return reg
