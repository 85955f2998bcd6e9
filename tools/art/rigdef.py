"""Geometry of the cut-out rigs: frame sizes and pivots of every part sprite, and where each part sits on its parent.

Shared by the part drawings (so a sleeve ends where the hand is expected) and by the rig files written into
resources/Anim/Rigs (so the engine assembles the parts the way they were drawn). Units are layout units;
positions are y-up, relative to the parent's pivot; a frame's pivot is a fraction of the frame, (0, 0) bottom-left.
"""

# frame name -> (width, height, (pivot x, pivot y)); outfit frames are named after the slots they dress.
TORSO = "Armor-Template2_6"   # a copy of the torso in every outfit set: the costume editor's swatch of the set
FRAMES = {
    "Body": (44, 40, (0.5, 0.1)),
    TORSO: (44, 40, (0.5, 0.1)),
    "ArmL": (16, 30, (0.5, 0.85)),
    "ArmR": (16, 30, (0.5, 0.85)),
    "LegL": (18, 28, (0.5, 0.88)),
    "LegR": (18, 28, (0.5, 0.88)),
    "Hat": (72, 80, (0.5, 0.5)),
    "Cape": (44, 48, (0.5, 0.92)),
}
OUTFIT_FRAMES = ["Body", "ArmL", "ArmR", "LegL", "LegR", "Hat", "Cape", TORSO]

HEAD = (56, 52, (0.5, 0.06))       # face shapes (head01), tinted by the skin colour
HAIR_FRONT = (72, 64, (0.5, 0.5))
HAIR_BACK = (76, 96, (0.5, 0.67))
HAIR_TAIL = (48, 64, (0.5, 0.9))
EYES = (34, 16, (0.5, 0.5))
MOUTH = (16, 10, (0.5, 0.5))

HEAD_CENTER = 23.0   # head centre above the neck (the head frame's pivot)
HEAD_R = 24.0

HERO_FACE_SHEET = "Sprite/Hero/Face/face01"
HAIR_SHEETS = {
    "HairFront": "Sprite/Hero/Hair/Fronthair/frontHair01",
    "HairBack": "Sprite/Hero/Hair/Backhair/backhair01",
    "HairTail": "Sprite/Hero/Hair/Tail/tail01",
    "Head": "Sprite/Hero/Hair/Head/head01",
}
SUIT = "Sprite/Hero/Suit/"

# Hand positions (y-up, relative to the arm pivot) and the product "use" pictures' anchors.
HAND = (0.0, -21.0)
WEAPON_SCALE = 0.5
ITEM_SCALE = 0.6

# part, parent, position, z (global draw order within the rig), default sprite (frame of the rig's base sheets)
# Sprites face right; the front arm (ArmR) is the one that holds things.
HUMAN_PARTS = [
    ("Body", "", (0, 23), 8, "Body"),
    ("HairTail", "Head", (-20, 34), 1, "hair"),
    ("HairBack", "Head", (-2, HEAD_CENTER), 2, "hair"),
    ("WeaponBack", "Body", (-4, 12), 3, None),
    ("Cape", "Body", (-1, 28), 4, "Cape"),
    ("ArmL", "Body", (-11, 25), 5, "ArmL"),
    ("LegL", "Body", (-6, 1), 6, "LegL"),
    ("LegR", "Body", (6, 1), 7, "LegR"),
    ("Head", "Body", (1, 31), 10, "head"),
    ("Eyes", "Head", (4, 20), 11, "eyes_normal"),
    ("Mouth", "Head", (5, 10), 11, "mouth_normal"),
    ("HairFront", "Head", (0, 26), 12, "hair"),
    ("Hat", "Head", (0, HEAD_CENTER), 13, "Hat"),
    ("WeaponFront", "ArmR", HAND, 14, None),
    ("ArmR", "Body", (12, 25), 15, "ArmR"),
    ("Item", "ArmR", (2, -22), 16, None),
]
PART_ROT = {"WeaponBack": 35}
PART_SCALE = {"WeaponBack": 0.55, "WeaponFront": WEAPON_SCALE, "Item": ITEM_SCALE}
# pivots of parts whose sprites come from pictures set by the game (weapons and held items)
WEAPON_PIVOT = (0.5, round(1 - 100 / 124, 4))   # the sword grip in the 44 x 124 "use" picture
BACK_PIVOT = (0.5, 0.5)
ITEM_PIVOT = (0.5, 0.5)

# Intro animals
RABBIT_FRAMES = {
    "Body": (40, 40, (0.5, 0.15)),
    "Head": (52, 46, (0.5, 0.1)),
    "EarL": (16, 36, (0.5, 0.05)),
    "EarR": (16, 36, (0.5, 0.05)),
    "ArmL": (12, 20, (0.5, 0.85)),
    "ArmR": (12, 20, (0.5, 0.85)),
    "LegL": (18, 18, (0.4, 0.8)),
    "LegR": (18, 18, (0.4, 0.8)),
    "Tail": (18, 18, (0.5, 0.5)),
    "Hat": (44, 40, (0.5, 0.2)),
    "Eyes": (30, 14, (0.5, 0.5)),
    "Eyes_angry": (30, 14, (0.5, 0.5)),
    "Eyes_surprised": (30, 14, (0.5, 0.5)),
    "Eyes_closed": (30, 14, (0.5, 0.5)),
    "Eyes_sad": (30, 14, (0.5, 0.5)),
    "Mouth": (14, 10, (0.5, 0.5)),
    "Mouth_open": (14, 10, (0.5, 0.5)),
    "Mouth_angry": (14, 10, (0.5, 0.5)),
}
RABBIT_PARTS = [
    ("Body", "", (0, 14), 5, "Body"),
    ("Tail", "Body", (-17, 8), 1, "Tail"),
    ("EarL", "Head", (-13, 34), 2, "EarL"),
    ("ArmL", "Body", (-9, 26), 3, "ArmL"),
    ("LegL", "Body", (-8, 2), 4, "LegL"),
    ("LegR", "Body", (8, 2), 6, "LegR"),
    ("Head", "Body", (2, 30), 8, "Head"),
    ("EarR", "Head", (13, 34), 12, "EarR"),
    ("Eyes", "Head", (5, 20), 10, "Eyes"),
    ("Mouth", "Head", (6, 10), 10, "Mouth"),
    ("Hat", "Head", (0, 34), 11, "Hat"),
    ("ArmR", "Body", (10, 26), 12, "ArmR"),
]

FROG_FRAMES = {
    "Body": (64, 44, (0.5, 0.1)),
    "Head": (60, 40, (0.5, 0.15)),
    "Eyes": (50, 22, (0.5, 0.3)),
    "Eyes_closed": (50, 22, (0.5, 0.3)),
    "Sac": (30, 24, (0.5, 0.8)),
    "LegFL": (16, 22, (0.5, 0.9)),
    "LegFR": (16, 22, (0.5, 0.9)),
    "LegBL": (34, 24, (0.7, 0.4)),
    "LegBR": (34, 24, (0.7, 0.4)),
}
FROG_PARTS = [
    ("Body", "", (0, 8), 4, "Body"),
    ("LegBL", "Body", (-20, 8), 1, "LegBL"),
    ("LegFL", "Body", (10, 12), 2, "LegFL"),
    ("Head", "Body", (10, 30), 6, "Head"),
    ("Sac", "Head", (8, 6), 5, "Sac"),
    ("Eyes", "Head", (0, 30), 7, "Eyes"),
    ("LegBR", "Body", (-14, 6), 8, "LegBR"),
    ("LegFR", "Body", (18, 10), 9, "LegFR"),
]


def frame_point(frame, x_top, y_top):
    """A point given in a frame's SVG coordinates (y down) as y-up coordinates relative to the frame's pivot."""
    w, h, (px, py) = frame
    return (x_top - px * w, (h - y_top) - py * h)


def pivot_top(frame):
    """The pivot of a frame in its SVG coordinates (y down)."""
    w, h, (px, py) = frame
    return (px * w, h - py * h)
