"""SVG drawing kit of the art generator: the shared style, colours, path builders and the toon shape."""
import hashlib
import json
import math
import os
from xml.sax.saxutils import escape

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "art")

with open(os.path.join(ART, "style.json"), encoding="utf-8") as _f:
    STYLE = json.load(_f)

P = STYLE["palette"]
INK = STYLE["outline"]["color"]
OUTLINE = STYLE["outline"]["width"]
DETAIL = STYLE["outline"]["detail"]
LIGHT = STYLE["light"]
SCALE = STYLE["scale"]
TIERS = STYLE["tiers"]


def load_params(name):
    """Reads one parameter table of art/ (JSON)."""
    with open(os.path.join(ART, name), encoding="utf-8") as f:
        return json.load(f)


# ---------------------------------------------------------------- colours

def rgb(c):
    c = P.get(c, c)
    c = c.lstrip("#")
    if len(c) == 3:
        c = "".join(ch * 2 for ch in c)
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc([x + (y - x) * t for x, y in zip(ra, rb)])


def lighter(c, t=0.4):
    return mix(c, "#ffffff", t)


def darker(c, t=None):
    return mix(c, LIGHT["shade_toward"], LIGHT["shade_mix"] if t is None else t)


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return hexc((r * 255, g * 255, b * 255))


def col(c):
    if c in ("none", "transparent"):
        return "none"
    return hexc(rgb(c))


def tier_of(level):
    """Tier 0-5 of a product level 1-30."""
    return max(0, min(5, (level - 1) // TIERS["levels_per_tier"]))


# ---------------------------------------------------------------- paths

def f(v):
    """Short number text: two decimals at most, no trailing zeros."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rrect(x, y, w, h, r=0):
    r = max(0.0, min(r, w / 2, h / 2))
    if r == 0:
        return "M%s %sh%sv%sh%sz" % (f(x), f(y), f(w), f(h), f(-w))
    return ("M%s %s h%s a%s %s 0 0 1 %s %s v%s a%s %s 0 0 1 %s %s h%s a%s %s 0 0 1 %s %s v%s "
            "a%s %s 0 0 1 %s %s z") % (
        f(x + r), f(y), f(w - 2 * r), f(r), f(r), f(r), f(r), f(h - 2 * r), f(r), f(r), f(-r), f(r),
        f(-(w - 2 * r)), f(r), f(r), f(-r), f(-r), f(-(h - 2 * r)), f(r), f(r), f(r), f(-r))


def ellipse(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    return "M%s %s a%s %s 0 1 0 %s 0 a%s %s 0 1 0 %s 0 z" % (
        f(cx - rx), f(cy), f(rx), f(ry), f(2 * rx), f(rx), f(ry), f(-2 * rx))


def poly(pts, closed=True):
    s = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    return s + (" z" if closed else "")


def smooth(pts, closed=True, t=1.0):
    """Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(pts)
    if n < 3:
        return poly(pts, closed)
    out = ["M%s %s" % (f(pts[0][0]), f(pts[0][1]))]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 6, p1[1] + (p2[1] - p0[1]) * t / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 6, p2[1] - (p3[1] - p1[1]) * t / 6)
        out.append("C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return " ".join(out) + (" z" if closed else "")


def star(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def rounded_star(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return smooth(pts, True, 0.35)


def ring(cx, cy, n, r, jitter=0.0, seed=1, phase=0.0):
    """n points on a circle, optionally jittered by a seeded hash (deterministic)."""
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        rr = r * (1 + jitter * (hash01(seed, i) - 0.5) * 2)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def blob(cx, cy, rx, ry, n=8, jitter=0.12, seed=1):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + jitter * (hash01(seed, i) - 0.5) * 2
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth(pts)


def hash01(*keys):
    """A stable pseudo-random number in [0, 1) from the keys (no global random state)."""
    h = hashlib.sha1(repr(keys).encode()).digest()
    return int.from_bytes(h[:4], "big") / 2 ** 32


def tf(x=0, y=0, rot=0, sx=1, sy=None, ox=0, oy=0):
    """translate(x, y) rotate(rot about ox, oy) scale(sx, sy) as an SVG transform."""
    sy = sx if sy is None else sy
    parts = []
    if x or y:
        parts.append("translate(%s %s)" % (f(x), f(y)))
    if rot:
        parts.append("rotate(%s %s %s)" % (f(rot), f(ox), f(oy)))
    if sx != 1 or sy != 1:
        parts.append("scale(%s %s)" % (f(sx), f(sy)))
    return " ".join(parts)


# ---------------------------------------------------------------- document

class Doc:
    """One SVG picture in layout units; baked at SCALE pixels per unit."""

    def __init__(self, name, w, h):
        self.name = name
        self.w, self.h = int(w), int(h)
        self.defs = []
        self.body = []
        self._n = 0
        self._prefix = "i" + hashlib.sha1(name.encode()).hexdigest()[:6]
        self.pivot = (0.5, 0.5)  # fraction of the frame, (0, 0) bottom-left, for sheets
        self.slice = None        # 9-slice borders (left, bottom, right, top) in layout units, for docs

    def uid(self):
        self._n += 1
        return "%s_%d" % (self._prefix, self._n)

    def add(self, *items):
        for it in items:
            if it:
                self.body.append(it)
        return self

    def inner(self):
        d = ("<defs>%s</defs>" % "".join(self.defs)) if self.defs else ""
        return d + "".join(self.body)

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
                % (self.w, self.h, self.w, self.h, self.inner()))

    # -- shapes ---------------------------------------------------------
    def clip(self, d):
        i = self.uid()
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (i, d))
        return i

    def toon(self, d, fill, sh=4.0, hl=2.2, ow=None, outline=True, shade=True, light=True,
             transform="", opacity=1.0, stroke=None):
        """The house shape: flat fill, a shade crescent lower right, a rim light upper left, one outline."""
        fill = col(fill)
        if fill == "none":
            shade = light = False
        ow = OUTLINE if ow is None else ow
        g = []
        if shade or light:
            cid = self.clip(d)
            g.append('<path d="%s" fill="%s"/>' % (d, darker(fill) if shade else fill))
            inner = '<path d="%s" fill="%s" transform="translate(%s %s)"/>' % (d, fill, f(-sh), f(-sh)) if shade else ""
            if light and hl > 0:
                inner += ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="%s" '
                          'transform="translate(%s %s)"/>') % (
                    d, lighter(fill, LIGHT["highlight_mix"]), f(2 * hl), f(LIGHT["highlight_opacity"]),
                    f(hl * 1.1), f(hl * 1.1))
            g.append('<g clip-path="url(#%s)">%s</g>' % (cid, inner))
        else:
            g.append('<path d="%s" fill="%s"/>' % (d, fill))
        if outline and ow > 0:
            g.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                     'stroke-linecap="round"/>' % (d, col(stroke or INK), f(ow)))
        attrs = ""
        if transform:
            attrs += ' transform="%s"' % transform
        if opacity != 1:
            attrs += ' opacity="%s"' % f(opacity)
        return "<g%s>%s</g>" % (attrs, "".join(g))

    def flat(self, d, fill, ow=None, outline=True, transform="", opacity=1.0, stroke=None):
        return self.toon(d, fill, ow=ow, outline=outline, shade=False, light=False,
                         transform=transform, opacity=opacity, stroke=stroke)

    def glow(self, cx, cy, r, color, opacity=0.6):
        i = self.uid()
        c = col(color)
        self.defs.append('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                         '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (i, c, f(opacity), c))
        return '<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (f(cx), f(cy), f(r), i)

    def lingrad(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self.uid()
        s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), col(c)) for o, c in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (i, f(x1), f(y1), f(x2), f(y2), s))
        return "url(#%s)" % i


def line(pts, color=None, w=None, closed=False, opacity=1.0, cap="round", dash=None):
    d = poly(pts, closed)
    extra = ' stroke-dasharray="%s"' % dash if dash else ""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round" '
            'stroke-opacity="%s"%s/>' % (d, col(color or INK), f(DETAIL if w is None else w), cap, f(opacity), extra))


def curve(d, color=None, w=None, opacity=1.0):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round" '
            'stroke-opacity="%s"/>' % (d, col(color or INK), f(DETAIL if w is None else w), f(opacity)))


def dot(cx, cy, r, color, opacity=1.0):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>' % (f(cx), f(cy), f(r), col(color), f(opacity))


def sparkle(cx, cy, r, color="#ffffff", opacity=1.0):
    """A four-point twinkle used for shine and magic."""
    d = star(cx, cy, r, r * 0.28, 4, -90)
    return '<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, col(color), f(opacity))


def text(x, y, s, size, fill="#ffffff", stroke=None, sw=None, font="DejaVu Sans", weight="bold",
         anchor="middle", spacing=0, transform=""):
    st = ""
    if stroke:
        st = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (
            col(stroke), f(sw if sw is not None else size * 0.18))
    tr = ' transform="%s"' % transform if transform else ""
    ls = ' letter-spacing="%s"' % f(spacing) if spacing else ""
    return ('<text x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" fill="%s" text-anchor="%s"%s%s%s>'
            '%s</text>' % (f(x), f(y), font, weight, f(size), col(fill), anchor, st, ls, tr, escape(s)))


def group(items, transform="", opacity=1.0):
    a = ' transform="%s"' % transform if transform else ""
    if opacity != 1:
        a += ' opacity="%s"' % f(opacity)
    return "<g%s>%s</g>" % (a, "".join(i for i in items if i))
