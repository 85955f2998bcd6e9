#!/usr/bin/env python3
"""Writes the animation data of the game into resources/Anim: rigs, clips and animator controllers.

The rigs follow the part drawings (rigdef.py); clips are written here as key poses (rotations in degrees,
counter-clockwise; positions as offsets from the rest pose, y up). Run it after changing a pose; --check
only reports whether the files on disk are current (the tests use it).
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

import rigdef  # noqa: E402

BASIC = rigdef.SUIT + "Female_cloth_basics"
EMPLOYEE_BASIC = rigdef.SUIT + "employee_dress0"
HEROINE = rigdef.SUIT + "Female_heroine"


# ---------------------------------------------------------------- rigs

def human_rig(suit, own_hair=False, own_face=False):
    parts = []
    for name, parent, pos, z, sprite in rigdef.HUMAN_PARTS:
        p = {"name": name, "parent": parent, "pos": [pos[0], pos[1]], "z": z}
        if name in rigdef.FRAMES:
            frame = rigdef.FRAMES[name]
            p["pivot"] = list(frame[2])
            p["sprite"] = suit + "#" + name
        elif name == "Head":
            p["pivot"] = list(rigdef.HEAD[2])
            p["sprite"] = (suit + "#Head") if own_hair else rigdef.HAIR_SHEETS["Head"] + "#head01_0"
        elif name in ("HairFront", "HairBack", "HairTail"):
            frame = {"HairFront": rigdef.HAIR_FRONT, "HairBack": rigdef.HAIR_BACK, "HairTail": rigdef.HAIR_TAIL}[name]
            p["pivot"] = list(frame[2])
            idx = {"HairFront": "frontHair01_1", "HairBack": "backhair01_1", "HairTail": "tail01_1"}[name]
            p["sprite"] = (suit + "#" + name) if own_hair else rigdef.HAIR_SHEETS[name] + "#" + idx
        elif name == "Eyes":
            p["pivot"] = list(rigdef.EYES[2])
            p["sprite"] = (suit if own_face else rigdef.HERO_FACE_SHEET) + "#eyes_normal"
        elif name == "Mouth":
            p["pivot"] = list(rigdef.MOUTH[2])
            p["sprite"] = (suit if own_face else rigdef.HERO_FACE_SHEET) + "#mouth_normal"
        elif name == "WeaponFront":
            p["pivot"] = list(rigdef.WEAPON_PIVOT)
        elif name == "WeaponBack":
            p["pivot"] = list(rigdef.BACK_PIVOT)
        elif name == "Item":
            p["pivot"] = list(rigdef.ITEM_PIVOT)
        if name in rigdef.PART_ROT:
            p["rot"] = rigdef.PART_ROT[name]
        if name in rigdef.PART_SCALE:
            s = rigdef.PART_SCALE[name]
            p["scale"] = [s, s]
        parts.append(p)
    return {"parts": parts}


def simple_rig(sheet, frames, parts):
    out = []
    for name, parent, pos, z, sprite in parts:
        out.append({"name": name, "parent": parent, "pos": [pos[0], pos[1]], "pivot": list(frames[sprite][2]),
                    "z": z, "sprite": sheet + "#" + sprite})
    return {"parts": out}


def single_rig(part, sprite, pivot=(0.5, 0.5)):
    p = {"name": part, "parent": "", "pos": [0, 0], "pivot": list(pivot), "z": 0}
    if sprite:
        p["sprite"] = sprite
    return {"parts": [p]}


RIGS = {
    "Hero": human_rig(BASIC),
    "Employee": human_rig(EMPLOYEE_BASIC),
    # The heroine's sheet dresses every slot, her eyes and mouths included.
    "Heroine": human_rig(HEROINE, own_hair=True, own_face=True),
    "Rabbit": simple_rig("Sprite/Intro/Rabbit", rigdef.RABBIT_FRAMES, rigdef.RABBIT_PARTS),
    # The second act's rabbit: the same rabbit and clips, without the hat it lost.
    "Rabbit2": simple_rig("Sprite/Intro/Rabbit2", rigdef.RABBIT_FRAMES, rigdef.RABBIT_PARTS),
    "Frog": simple_rig("Sprite/Intro/Frog", rigdef.FROG_FRAMES, rigdef.FROG_PARTS),
    "Emotion": single_rig("Bubble", "Sprite/UI/Emotion#Heart", (0.5, 0.0)),
    "Feeding": single_rig("Bubble", "Sprite/UI/Feeding#Feed1", (0.5, 0.0)),
    "FlyBox": {"parts": [
        {"name": "BoxBottom", "parent": "", "pos": [0, 0], "pivot": [0.5, 0.5], "z": 0,
         "sprite": "Images/FlyBox/flybox_bottom_normal"},
        {"name": "BoxTop", "parent": "", "pos": [0, 0], "pivot": [0.5, 0.5], "z": 1,
         "sprite": "Images/FlyBox/flybox_top_normal"}]},
    "TabButton": {"parts": [
        {"name": "Off", "parent": "", "pos": [0, 0], "pivot": [0.5, 0.5], "z": 0, "sprite": "Images/UI/tab_off"},
        {"name": "On", "parent": "", "pos": [0, 0], "pivot": [0.5, 0.5], "z": 1, "sprite": "Images/UI/tab_on"}]},
    "Campfire": single_rig("Fire", "Sprite/Dungeon/Campfire#fire_0", (0.5, 0.1)),
}


# ---------------------------------------------------------------- clips

def clip(length, keys, loop=True, events=(), sprites=()):
    """keys: [(t, {part: rot | (rot, dx, dy) | {"rot", "pos", "scale", "alpha"}})]; a part left out of a key is at rest.

    sprites: [(t, part, frame)]; events: [(t, name)].
    """
    parts = []
    for _, pose in keys:
        for p in pose:
            if p not in parts:
                parts.append(p)
    tracks = {}
    for p in parts:
        rot, pos, scl, alpha = [], [], [], []
        any_pos = any_scale = any_alpha = any_rot = False
        for t, pose in keys:
            v = pose.get(p, 0)
            if isinstance(v, (int, float)):
                v = {"rot": v}
            elif isinstance(v, tuple):
                v = {"rot": v[0], "pos": (v[1], v[2])}
            r = v.get("rot", 0)
            q = v.get("pos", (0, 0))
            s = v.get("scale", (1, 1))
            if isinstance(s, (int, float)):
                s = (s, s)
            a = v.get("alpha", 1)
            rot.append([t, r])
            pos.append([t, q[0], q[1]])
            scl.append([t, s[0], s[1]])
            alpha.append([t, a])
            any_rot |= r != 0
            any_pos |= q != (0, 0)
            any_scale |= tuple(s) != (1, 1)
            any_alpha |= a != 1
        tr = {}
        if any_rot:
            tr["rot"] = rot
        if any_pos:
            tr["pos"] = pos
        if any_scale:
            tr["scale"] = scl
        if any_alpha:
            tr["alpha"] = alpha
        if tr:
            tracks[p] = tr
    for t, p, frame in sprites:
        tracks.setdefault(p, {}).setdefault("sprite", []).append([t, frame])
    out = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        out["events"] = [[t, n] for t, n in events]
    return out


def cycle(length, poses, **kw):
    """A loop through evenly spaced poses, closed on the first."""
    n = len(poses)
    keys = [(round(length * i / n, 4), p) for i, p in enumerate(poses)] + [(length, poses[0])]
    return clip(length, keys, **kw)


def face(eyes=None, mouth=None, t=0.0):
    out = []
    if eyes:
        out.append((t, "Eyes", eyes))
    if mouth:
        out.append((t, "Mouth", mouth))
    return out


def B(y=0, rot=0, x=0):
    return {"rot": rot, "pos": (x, y)}


# Forward is +x (the sprites face right); a positive rotation turns counter-clockwise, so an arm hanging down
# swings forward with a positive angle and a leg steps forward with a positive angle.
HUMAN = {}
HUMAN["Idle"] = cycle(1.6, [{"Body": B(0), "ArmR": 3, "ArmL": -3, "Head": 0},
                            {"Body": B(1.2), "ArmR": 6, "ArmL": -6, "Head": 2}], sprites=face("eyes_normal", "mouth_normal"))
HUMAN["Walk"] = cycle(0.6, [{"Body": B(0), "LegR": 24, "LegL": -24, "ArmR": -22, "ArmL": 22, "Head": -1},
                            {"Body": B(1.8), "LegR": 0, "LegL": 0, "ArmR": 0, "ArmL": 0, "Head": 1},
                            {"Body": B(0), "LegR": -24, "LegL": 24, "ArmR": 22, "ArmL": -22, "Head": -1},
                            {"Body": B(1.8), "LegR": 0, "LegL": 0, "ArmR": 0, "ArmL": 0, "Head": 1}],
                      sprites=face("eyes_normal", "mouth_normal"))
HUMAN["Run"] = cycle(0.4, [{"Body": B(0, -8), "LegR": 42, "LegL": -38, "ArmR": -50, "ArmL": 55, "Head": 5},
                           {"Body": B(3, -8), "LegR": 0, "LegL": 0, "ArmR": 0, "ArmL": 0, "Head": 7},
                           {"Body": B(0, -8), "LegR": -38, "LegL": 42, "ArmR": 55, "ArmL": -50, "Head": 5},
                           {"Body": B(3, -8), "LegR": 0, "LegL": 0, "ArmR": 0, "ArmL": 0, "Head": 7}],
                     sprites=face("eyes_normal", "mouth_open"))
HUMAN["Roger"] = clip(0.7, [(0, {}), (0.15, {"ArmR": 150, "Head": -6, "Body": B(0.5)}),
                            (0.5, {"ArmR": 150, "Head": -6, "Body": B(0.5)}), (0.7, {})], loop=False,
                      sprites=face("eyes_happy", "mouth_smile") + face("eyes_normal", "mouth_normal", 0.6))
HUMAN["Hurt"] = cycle(1.0, [{"Body": B(-2, -14), "Head": -12, "ArmR": 10, "ArmL": 8, "LegR": 8},
                            {"Body": B(-0.5, -10), "Head": -6, "ArmR": 4, "ArmL": 2, "LegR": 8}],
                      sprites=face("eyes_squint", "mouth_open"))
HUMAN["LookAt"] = clip(1.0, [(0, {"Head": 0}), (0.25, {"Head": 10, "Body": B(0.5, 3)}), (0.5, {"Head": 10, "Body": B(0.5, 3)}),
                             (0.75, {"Head": -6}), (1.0, {"Head": 0})], sprites=face("eyes_surprised", "mouth_open"))
HUMAN["casting-up"] = cycle(0.5, [{"ArmR": 160, "ArmL": 150, "Body": B(0), "Head": 6},
                                  {"ArmR": 140, "ArmL": 170, "Body": B(2), "Head": 2}],
                            sprites=face("eyes_angry", "mouth_shout"))
HUMAN["casting-down"] = cycle(0.5, [{"ArmR": -25, "ArmL": -30, "Body": B(0), "LegR": 20, "Head": -8},
                                    {"ArmR": -15, "ArmL": -15, "Body": B(1.5), "LegR": 0, "Head": -4}],
                              sprites=face("eyes_angry", "mouth_shout"))
HUMAN["Hurrah"] = cycle(0.8, [{"Body": B(0), "ArmR": 165, "ArmL": 150, "LegR": 0},
                              {"Body": B(7), "ArmR": 175, "ArmL": 170, "LegR": 14, "LegL": -10}],
                        sprites=face("eyes_happy", "mouth_smile"))
HUMAN["Eat"] = cycle(0.8, [{"ArmR": 70, "Head": 0}, {"ArmR": 118, "Head": -6}],
                     sprites=face("eyes_happy", "mouth_eat") + [(0.4, "Mouth", "mouth_normal")])
HUMAN["Drink"] = cycle(1.0, [{"ArmR": 100, "Head": 4}, {"ArmR": 145, "Head": 16, "Body": B(0.5, 3)}],
                       sprites=face("eyes_blink", "mouth_open"))
HUMAN["IceCream"] = cycle(0.8, [{"ArmR": 95, "Head": -2}, {"ArmR": 110, "Head": -8, "Body": B(1)}],
                          sprites=face("eyes_happy", "mouth_eat") + [(0.4, "Mouth", "mouth_smile")])
HUMAN["unsteady"] = cycle(0.6, [{"Body": B(0, 6), "LegR": 18, "LegL": -10, "ArmR": 130, "ArmL": 120, "Head": -4},
                                {"Body": B(0, -6), "LegR": -10, "LegL": 18, "ArmR": 115, "ArmL": 140, "Head": 4}],
                          sprites=face("eyes_scared", "mouth_wavy"))
HUMAN["ThrowBack"] = cycle(0.5, [{"Body": B(0, 25), "ArmR": 150, "ArmL": 120, "LegR": 35, "LegL": 10, "Head": 10},
                                 {"Body": B(0, 30), "ArmR": 120, "ArmL": 160, "LegR": 15, "LegL": 35, "Head": 14}],
                           sprites=face("eyes_surprised", "mouth_open"))
HUMAN["ThrowFront"] = cycle(0.5, [{"Body": B(0, -30), "ArmR": 110, "ArmL": 90, "LegR": -20, "LegL": -40, "Head": -6},
                                  {"Body": B(0, -35), "ArmR": 90, "ArmL": 120, "LegR": -40, "LegL": -15, "Head": -10}],
                            sprites=face("eyes_surprised", "mouth_open"))
HUMAN["die"] = clip(0.4, [(0, {"Body": B(0, 20)}), (0.25, {"Body": B(-17, 88), "ArmR": 40, "ArmL": 20, "LegR": 10}),
                          (0.32, {"Body": B(-15, 86), "ArmR": 50, "ArmL": 30, "LegR": 14}),
                          (0.4, {"Body": B(-17, 88), "ArmR": 40, "ArmL": 20, "LegR": 10})], loop=False,
                    sprites=face("eyes_dizzy", "mouth_wavy"))
HUMAN["die2"] = clip(0.4, [(0, {"Body": B(0, -20)}), (0.25, {"Body": B(-17, -88), "ArmR": 160, "ArmL": 150, "LegR": -10}),
                           (0.32, {"Body": B(-15, -86), "ArmR": 150, "ArmL": 140, "LegR": -14}),
                           (0.4, {"Body": B(-17, -88), "ArmR": 160, "ArmL": 150, "LegR": -10})], loop=False,
                     sprites=face("eyes_dizzy", "mouth_wavy"))
HUMAN["StandUp"] = clip(0.5, [(0, {"Body": B(-9, -10), "LegR": 50, "LegL": -30, "ArmR": -20, "ArmL": -25, "Head": -10}),
                              (0.3, {"Body": B(2, 0), "LegR": 5, "ArmR": 20, "ArmL": 15}), (0.5, {})], loop=False,
                        sprites=face("eyes_squint", "mouth_flat"))
HUMAN["idle-out-combat"] = cycle(1.4, [{"Body": B(-1, -4), "Head": -8, "ArmR": -4, "ArmL": 2},
                                       {"Body": B(0, -3), "Head": -4, "ArmR": 0, "ArmL": 4}],
                                 sprites=face("eyes_squint", "mouth_flat"))
HUMAN["Doze"] = cycle(2.0, [{"Body": B(-1), "Head": -14, "ArmR": 2}, {"Body": B(0), "Head": -22, "ArmR": 0}],
                      sprites=face("eyes_sleep", "mouth_open"))
HUMAN["Fear"] = cycle(0.24, [{"Body": B(0, 0, -1), "Head": -3, "ArmR": 128, "ArmL": 120, "LegR": 6},
                             {"Body": B(0, 0, 1), "Head": 3, "ArmR": 135, "ArmL": 128, "LegR": 6}],
                      sprites=face("eyes_scared", "mouth_wavy"))
HUMAN["Dungeon_Idle_0"] = cycle(1.6, [{"ArmR": 55, "Head": 4}, {"ArmR": 60, "Head": 10, "Body": B(1)}],
                                sprites=face("eyes_normal", "mouth_normal"))
HUMAN["Dungeon_Idle_1"] = cycle(1.6, [{"ArmR": 120, "Head": 12}, {"ArmR": 130, "Head": 16, "Body": B(1)}],
                                sprites=face("eyes_surprised", "mouth_open"))
HUMAN["Hold"] = cycle(0.4, [{"Body": B(0), "ArmR": 170, "ArmL": 165, "LegR": 10},
                            {"Body": B(4), "ArmR": 160, "ArmL": 175, "LegR": -10, "LegL": 10}],
                      sprites=face("eyes_surprised", "mouth_shout"))
HUMAN["Feed_Meet_1"] = cycle(0.8, [{"ArmR": 70}, {"ArmR": 120, "Head": -8}], sprites=face("eyes_happy", "mouth_eat"))
HUMAN["Feed_Meet_2"] = cycle(0.6, [{"ArmR": 80, "ArmL": 60, "Body": B(0)}, {"ArmR": 125, "ArmL": 90, "Head": -10, "Body": B(2)}],
                             sprites=face("eyes_happy", "mouth_eat") + [(0.3, "Mouth", "mouth_smile")])
HUMAN["Feed_Coffee"] = cycle(1.2, [{"ArmR": 95, "Head": 2}, {"ArmR": 140, "Head": 14}],
                             sprites=face("eyes_blink", "mouth_normal") + [(0.6, "Eyes", "eyes_happy")])
HUMAN["Feed_Dance_1"] = cycle(0.8, [{"Body": B(0, 8), "ArmR": 150, "ArmL": 30, "LegR": 15},
                                    {"Body": B(4, -8), "ArmR": 30, "ArmL": 150, "LegL": 15}],
                              sprites=face("eyes_happy", "mouth_smile"))
HUMAN["Feed_Dance_2"] = cycle(0.6, [{"Body": B(0), "ArmR": 100, "ArmL": 100, "LegR": 30},
                                    {"Body": B(6), "ArmR": 170, "ArmL": 170, "LegR": 0, "LegL": 30}],
                              sprites=face("eyes_happy", "mouth_open"))
HUMAN["Feed_Dance_3"] = cycle(1.0, [{"Body": B(0, 10), "Head": 10, "ArmR": 60}, {"Body": B(2, 0), "ArmR": 160},
                                    {"Body": B(0, -10), "Head": -10, "ArmL": 60}, {"Body": B(2, 0), "ArmL": 160}],
                              sprites=face("eyes_happy", "mouth_smile"))
HUMAN["Feed_Talking_1"] = cycle(1.0, [{"ArmR": 40, "Head": 4}, {"ArmR": 80, "Head": -2}],
                                sprites=face("eyes_normal", "mouth_open") + [(0.25, "Mouth", "mouth_normal"),
                                                                           (0.5, "Mouth", "mouth_open"),
                                                                           (0.75, "Mouth", "mouth_normal")])
HUMAN["Feed_Talking_2"] = cycle(1.2, [{"ArmR": 100, "ArmL": 20}, {"ArmR": 60, "ArmL": 40, "Head": 6}],
                                sprites=face("eyes_happy", "mouth_smile") + [(0.6, "Mouth", "mouth_open")])
HUMAN["Feed_Talking_3"] = cycle(0.8, [{"Head": 8, "Body": B(0, 3)}, {"Head": -4, "Body": B(1, -2)}],
                                sprites=face("eyes_normal", "mouth_wavy") + [(0.4, "Mouth", "mouth_open")])
# fighting: the attack clips call the game at the striking frame and hand back to the stance at the end
HUMAN["TakeOut_Sword"] = clip(0.5, [(0, {"ArmR": -40}), (0.2, {"ArmR": 170, "Body": B(1)}), (0.5, {"ArmR": 60})],
                              loop=False, events=[(0.48, "MeleeAtkIdle")], sprites=face("eyes_angry", "mouth_flat"))
HUMAN["Atk_Hands_Idle"] = cycle(0.5, [{"ArmR": 80, "ArmL": 70, "Body": B(0), "LegR": 12, "LegL": -10},
                                      {"ArmR": 85, "ArmL": 75, "Body": B(1.5), "LegR": 12, "LegL": -10}],
                                sprites=face("eyes_angry", "mouth_flat"))
HUMAN["Atk_Kick"] = clip(0.5, [(0, {"ArmR": 80, "ArmL": 70}), (0.12, {"LegR": -20, "Body": B(1, 8)}),
                               (0.22, {"LegR": 85, "Body": B(2, 18), "ArmR": 40, "ArmL": 110}),
                               (0.38, {"LegR": 20, "ArmR": 70, "ArmL": 80}), (0.5, {"ArmR": 80, "ArmL": 70})],
                         loop=False, events=[(0.22, "Attack"), (0.48, "HandsAtkIdle")], sprites=face("eyes_angry", "mouth_shout"))
HUMAN["Atk_Punch"] = clip(0.4, [(0, {"ArmR": 80, "ArmL": 70}), (0.08, {"ArmR": 60, "Body": B(0, 6)}),
                                (0.16, {"ArmR": {"rot": 92, "pos": (8, 0)}, "Body": B(0, -10), "LegR": 20}),
                                (0.4, {"ArmR": 80, "ArmL": 70})],
                          loop=False, events=[(0.16, "Attack"), (0.38, "HandsAtkIdle")], sprites=face("eyes_angry", "mouth_shout"))
HUMAN["Atk_Uppercut"] = clip(0.5, [(0, {"ArmR": 80, "ArmL": 70}), (0.12, {"ArmR": 20, "Body": B(-3, -10)}),
                                   (0.24, {"ArmR": 170, "Body": B(6, 10), "LegR": 20}), (0.5, {"ArmR": 80, "ArmL": 70})],
                             loop=False, events=[(0.24, "Attack"), (0.48, "HandsAtkIdle")], sprites=face("eyes_angry", "mouth_shout"))
HUMAN["Atk_Sword_Idle"] = cycle(0.6, [{"ArmR": 55, "ArmL": 30, "LegR": 14, "LegL": -12, "Body": B(0)},
                                      {"ArmR": 60, "ArmL": 35, "LegR": 14, "LegL": -12, "Body": B(1.5)}],
                                sprites=face("eyes_angry", "mouth_flat"))
SWING = dict(loop=False, sprites=face("eyes_angry", "mouth_shout"))
HUMAN["Atk_Sword_1Hand_v"] = clip(0.45, [(0, {"ArmR": 60}), (0.12, {"ArmR": 170, "Body": B(1, 8)}),
                                         (0.22, {"ArmR": -5, "Body": B(0, -12), "LegR": 20}), (0.45, {"ArmR": 60})],
                                  events=[(0.22, "Attack"), (0.43, "MeleeAtkIdle")], **SWING)
HUMAN["Atk_Sword_1Hand_h"] = clip(0.45, [(0, {"ArmR": 60}), (0.12, {"ArmR": 140, "Body": B(0, 14)}),
                                         (0.22, {"ArmR": 70, "Body": B(0, -14), "LegR": 24}), (0.45, {"ArmR": 60})],
                                  events=[(0.22, "Attack"), (0.43, "MeleeAtkIdle")], **SWING)
HUMAN["Atk_Sword_Pounding"] = clip(0.6, [(0, {"ArmR": 60}), (0.2, {"ArmR": 175, "ArmL": 170, "Body": B(10, 6)}),
                                         (0.32, {"ArmR": -10, "ArmL": 10, "Body": B(-2, -16), "LegR": 30}),
                                         (0.6, {"ArmR": 60})],
                                   events=[(0.32, "Attack"), (0.58, "MeleeAtkIdle")], **SWING)
HUMAN["Atk_Sword_2Hand_v"] = clip(0.6, [(0, {"ArmR": 60, "ArmL": 60}), (0.2, {"ArmR": 170, "ArmL": 165, "Body": B(1, 10)}),
                                        (0.3, {"ArmR": 0, "ArmL": 10, "Body": B(-1, -14), "LegR": 24}),
                                        (0.6, {"ArmR": 60, "ArmL": 60})],
                                  events=[(0.3, "Attack"), (0.58, "MeleeAtkIdle")], **SWING)
HUMAN["Atk_Sword_2Hand_h"] = clip(0.6, [(0, {"ArmR": 60, "ArmL": 60}), (0.2, {"ArmR": 150, "ArmL": 140, "Body": B(0, 18)}),
                                        (0.3, {"ArmR": 75, "ArmL": 80, "Body": B(0, -18), "LegR": 26}),
                                        (0.6, {"ArmR": 60, "ArmL": 60})],
                                  events=[(0.3, "Attack"), (0.58, "MeleeAtkIdle")], **SWING)
# a bow stays in the back slot: the clip brings that slot to the front hand while shooting
BOW_IN_HAND = {"rot": -35, "pos": (37, 13)}
HUMAN["Atk_Bow_Idle"] = cycle(0.6, [{"ArmR": 88, "ArmL": 70, "WeaponBack": BOW_IN_HAND, "LegR": 10},
                                    {"ArmR": 90, "ArmL": 74, "WeaponBack": BOW_IN_HAND, "LegR": 10, "Body": B(1)}],
                              sprites=face("eyes_squint", "mouth_flat"))
HUMAN["Atk_Bow"] = clip(0.5, [(0, {"ArmR": 88, "ArmL": 70, "WeaponBack": BOW_IN_HAND}),
                              (0.2, {"ArmR": 90, "ArmL": {"rot": 80, "pos": (-8, 0)}, "WeaponBack": BOW_IN_HAND}),
                              (0.26, {"ArmR": 92, "ArmL": 60, "WeaponBack": BOW_IN_HAND, "Body": B(0, 4)}),
                              (0.5, {"ArmR": 88, "ArmL": 70, "WeaponBack": BOW_IN_HAND})], loop=False,
                        events=[(0.26, "ArcherAttack"), (0.48, "StandoffIdle")], sprites=face("eyes_squint", "mouth_flat"))
HUMAN["Atk_Crossbow_Idle"] = cycle(0.6, [{"ArmR": 90, "ArmL": 80, "LegR": 10}, {"ArmR": 92, "ArmL": 82, "LegR": 10, "Body": B(1)}],
                                   sprites=face("eyes_squint", "mouth_flat"))
HUMAN["Atk_Crossbow"] = clip(0.4, [(0, {"ArmR": 90, "ArmL": 80}), (0.1, {"ArmR": 100, "ArmL": 88, "Body": B(0, 6, -2)}),
                                   (0.4, {"ArmR": 90, "ArmL": 80})], loop=False,
                             events=[(0.1, "ArcherAttack"), (0.38, "StandoffIdle")], sprites=face("eyes_squint", "mouth_shout"))
# employees at work (each building picks one as its employee's work clip)
WORK = {}
WORK["work_hammer"] = clip(0.8, [(0, {"ArmR": 60}), (0.35, {"ArmR": 165, "Body": B(1, 4)}), (0.45, {"ArmR": 40, "Body": B(-1, -6)}),
                                 (0.8, {"ArmR": 60})], events=[(0.45, "Fx")], sprites=face("eyes_squint", "mouth_flat"))
WORK["work_cook"] = cycle(1.0, [{"ArmR": 60, "Head": -6}, {"ArmR": 80, "Head": -8, "Body": B(1)}, {"ArmR": 70, "Head": -4}],
                          events=[(0.5, "Fx")], sprites=face("eyes_happy", "mouth_normal"))
WORK["work_sell"] = cycle(1.2, [{"ArmR": 150, "Head": 4}, {"ArmR": 120, "Head": 2, "Body": B(1)}],
                          sprites=face("eyes_happy", "mouth_smile"))
WORK["work_write"] = cycle(0.8, [{"ArmR": 50, "Head": -10}, {"ArmR": 58, "Head": -12}, {"ArmR": 46, "Head": -10}],
                           sprites=face("eyes_normal", "mouth_flat"))
WORK["work_carry"] = cycle(1.0, [{"ArmR": 150, "ArmL": 150, "Body": B(0)}, {"ArmR": 145, "ArmL": 145, "Body": B(-2)}],
                           sprites=face("eyes_squint", "mouth_wavy"))
WORK["work_sweep"] = cycle(1.0, [{"ArmR": 20, "ArmL": 30, "Body": B(0, -6)}, {"ArmR": -20, "ArmL": -10, "Body": B(0, 4)}],
                           sprites=face("eyes_happy", "mouth_normal"))
WORK["work_potion"] = cycle(0.6, [{"ArmR": 110, "Head": 6}, {"ArmR": 130, "Head": 10}], events=[(0.3, "Fx")],
                            sprites=face("eyes_surprised", "mouth_open"))
WORK["work_scoop"] = cycle(0.9, [{"ArmR": 30, "Head": -8}, {"ArmR": 100, "Head": -2, "Body": B(1)}], events=[(0.45, "Fx")],
                           sprites=face("eyes_happy", "mouth_smile"))
WORK["work_count"] = cycle(0.7, [{"ArmR": 60, "ArmL": 50, "Head": -8}, {"ArmR": 70, "ArmL": 50, "Head": -10}],
                           sprites=face("eyes_normal", "mouth_normal") + [(0.35, "Mouth", "mouth_open")])
WORK["idle"] = HUMAN["Idle"]
WORK["doze"] = HUMAN["Doze"]
WORK["surprised"] = clip(0.5, [(0, {}), (0.1, {"Body": B(8), "ArmR": 150, "ArmL": 140, "Head": 8}),
                               (0.3, {"Body": B(0), "ArmR": 60, "ArmL": 50}), (0.5, {})], loop=False,
                         sprites=face("eyes_surprised", "mouth_open"))
# intro poses of the heroine (she shares the human skeleton)
INTRO = {}
INTRO["Intro_Idle"] = HUMAN["Idle"]
INTRO["Intro_Run"] = HUMAN["Run"]
INTRO["Intro_Talk_0"] = cycle(0.8, [{"ArmR": 40, "Head": 3}, {"ArmR": 70, "Head": -2, "Body": B(1)}],
                              sprites=face("eyes_normal", "mouth_open") + [(0.4, "Mouth", "mouth_normal")])
INTRO["Intro_Talk_1"] = cycle(1.0, [{"ArmR": 100, "ArmL": 30}, {"ArmR": 80, "ArmL": 50, "Head": 5}],
                              sprites=face("eyes_happy", "mouth_smile") + [(0.5, "Mouth", "mouth_open")])
INTRO["Intro_Angry"] = HUMAN["casting-down"]
INTRO["Intro_Surprise"] = clip(0.4, [(0, {}), (0.12, {"Body": B(6, 6), "ArmR": 150, "ArmL": 140, "Head": 10}),
                                     (0.4, {"Body": B(0, 4), "ArmR": 130, "ArmL": 120, "Head": 8})], loop=False,
                               sprites=face("eyes_surprised", "mouth_open"))
INTRO["Intro_Embarrassed"] = cycle(1.0, [{"ArmR": 150, "Head": -8, "Body": B(0, 3)}, {"ArmR": 160, "Head": -12, "Body": B(0.5, 5)}],
                                   sprites=face("eyes_squint", "mouth_wavy"))
INTRO["Intro_FailCatch"] = clip(0.8, [(0, {"ArmR": 100, "Body": B(0, -20)}), (0.3, {"ArmR": 80, "Body": B(-6, -30), "Head": -10}),
                                      (0.8, {"ArmR": -10, "ArmL": -10, "Body": B(-3, -10), "Head": -20})], loop=False,
                                sprites=face("eyes_cry", "mouth_sad"))
INTRO["Intro_Despair"] = cycle(1.6, [{"Body": B(-6, -18), "Head": -24, "ArmR": -6, "ArmL": -8, "LegR": 30},
                                     {"Body": B(-5, -16), "Head": -20, "ArmR": -4, "ArmL": -6, "LegR": 30}],
                               sprites=face("eyes_cry", "mouth_sad"))
INTRO["Intro_NoAction"] = clip(1.0, [(0, {}), (1.0, {})], sprites=face("eyes_normal", "mouth_flat"))
FACES = {
    "face-none": clip(0.1, [(0, {}), (0.1, {})], loop=False),
    "face-crying": clip(0.1, [(0, {}), (0.1, {})], loop=False, sprites=face("eyes_cry", "mouth_sad")),
    "face-scared": clip(0.1, [(0, {}), (0.1, {})], loop=False, sprites=face("eyes_scared", "mouth_wavy")),
    "face-happy": clip(0.1, [(0, {}), (0.1, {})], loop=False, sprites=face("eyes_happy", "mouth_smile")),
    "face-angry": clip(0.1, [(0, {}), (0.1, {})], loop=False, sprites=face("eyes_angry", "mouth_shout")),
}

RABBIT = {}
RABBIT["Intro_Idle"] = cycle(1.4, [{"Body": B(0), "EarL": 4, "EarR": -4}, {"Body": B(1.5), "EarL": -2, "EarR": 3, "Head": 2}])
RABBIT["Walk"] = cycle(0.5, [{"Body": B(0), "LegR": 30, "LegL": -30, "ArmR": -20, "ArmL": 20, "EarL": 8},
                             {"Body": B(3), "EarL": -4, "EarR": -6},
                             {"Body": B(0), "LegR": -30, "LegL": 30, "ArmR": 20, "ArmL": -20, "EarR": 8},
                             {"Body": B(3), "EarL": -4, "EarR": -6}])
RABBIT["Intro_Run"] = cycle(0.3, [{"Body": B(0, -10), "LegR": 50, "LegL": -45, "ArmR": -50, "ArmL": 50, "EarL": -25, "EarR": -30},
                                  {"Body": B(5, -10), "EarL": -35, "EarR": -40},
                                  {"Body": B(0, -10), "LegR": -45, "LegL": 50, "ArmR": 50, "ArmL": -50, "EarL": -25, "EarR": -30},
                                  {"Body": B(5, -10), "EarL": -35, "EarR": -40}])
RABBIT["Intro_Talk_0"] = cycle(0.7, [{"ArmR": 50, "Head": 4}, {"ArmR": 80, "Head": -2, "EarR": -8}],
                               sprites=[(0, "Mouth", "Mouth_open"), (0.35, "Mouth", "Mouth")])
RABBIT["Intro_Talk_1"] = cycle(0.9, [{"ArmR": 120, "ArmL": 40}, {"ArmR": 90, "ArmL": 60, "Body": B(2)}],
                               sprites=[(0, "Mouth", "Mouth_open"), (0.45, "Mouth", "Mouth")])
RABBIT["Intro_Angry"] = cycle(0.4, [{"ArmR": 150, "ArmL": 150, "Body": B(0), "EarL": 10, "EarR": -10},
                                    {"ArmR": 130, "ArmL": 165, "Body": B(3), "EarL": -6, "EarR": 6}],
                              sprites=[(0, "Eyes", "Eyes_angry"), (0, "Mouth", "Mouth_angry")])
RABBIT["Intro_Surprise"] = clip(0.4, [(0, {}), (0.12, {"Body": B(8), "EarL": 15, "EarR": -15, "ArmR": 150, "ArmL": 150}),
                                      (0.4, {"Body": B(0), "EarL": 10, "EarR": -10, "ArmR": 120, "ArmL": 120})], loop=False,
                                sprites=[(0, "Eyes", "Eyes_surprised"), (0, "Mouth", "Mouth_open")])
# The hat is snatched up and away behind the rabbit.
RABBIT["Intro_HatLost"] = clip(0.8, [(0, {"Hat": {"pos": (0, 0)}}), (0.15, {"Body": B(8), "Hat": {"rot": 30, "pos": (-10, 40)}}),
                                     (0.5, {"Body": B(0), "Hat": {"rot": 160, "pos": (-70, 110)}}),
                                     (0.8, {"Hat": {"rot": 240, "pos": (-150, 170), "alpha": 0}})], loop=False,
                               sprites=[(0, "Eyes", "Eyes_surprised"), (0, "Mouth", "Mouth_open")])
RABBIT["Intro_Embarrassed"] = cycle(1.0, [{"ArmR": 150, "Head": -8, "EarL": -10}, {"ArmR": 160, "Head": -12, "EarL": -14}],
                                    sprites=[(0, "Eyes", "Eyes_closed")])
RABBIT["Intro_FailCatch"] = clip(0.6, [(0, {"Body": B(0, -20)}), (0.6, {"Body": B(-3, -8), "Head": -15, "EarL": -30, "EarR": -30})],
                                 loop=False, sprites=[(0, "Eyes", "Eyes_sad")])
RABBIT["Intro_Despair"] = cycle(1.6, [{"Body": B(-4, -14), "Head": -20, "EarL": -40, "EarR": -45},
                                      {"Body": B(-3, -12), "Head": -16, "EarL": -36, "EarR": -40}],
                                sprites=[(0, "Eyes", "Eyes_sad")])
RABBIT["Intro_NoAction"] = clip(1.0, [(0, {}), (1.0, {})])

FROG = {}
FROG["Intro_Idle"] = cycle(1.2, [{"Body": B(0), "Sac": {"scale": 0.9}}, {"Body": B(1), "Sac": {"scale": 1.1}}])
FROG["Intro_Move"] = clip(0.6, [(0, {"Body": B(-3), "LegBL": -20, "LegBR": -20}),
                                (0.15, {"Body": B(16, 10), "LegBL": 40, "LegBR": 40, "LegFL": 40, "LegFR": 40}),
                                (0.35, {"Body": B(14, -6), "LegBL": 30, "LegBR": 30, "LegFL": -20, "LegFR": -20}),
                                (0.48, {"Body": B(0), "LegBL": -10, "LegBR": -10}), (0.6, {})], loop=False,
                          events=[(0.12, "MoveStart"), (0.48, "MoveEnd")])
FROG["Intro_Bellow"] = cycle(0.5, [{"Sac": {"scale": 0.8}, "Head": 4}, {"Sac": {"scale": 1.8}, "Head": 10, "Body": B(2)}],
                             sprites=[(0, "Eyes", "Eyes_closed")])

EMOTIONS = ["Hurry", "Confuse", "Surprise", "Heart", "Angry", "Fee", "Freepass", "Blahblah"]
BUBBLE = {"None": clip(0.1, [(0, {"Bubble": {"alpha": 0}}), (0.1, {"Bubble": {"alpha": 0}})], loop=False)}
for e in EMOTIONS:
    BUBBLE[e] = clip(1.2, [(0, {"Bubble": {"scale": 0.2}}), (0.12, {"Bubble": {"scale": 1.18}}), (0.22, {"Bubble": {"scale": 1}}),
                           (0.7, {"Bubble": {"rot": 4, "pos": (0, 2)}}), (1.2, {"Bubble": {"rot": 0}})], loop=False,
                     sprites=[(0, "Bubble", e)])
FEED_BUBBLE = {"None": BUBBLE["None"]}
for k in range(1, 5):
    FEED_BUBBLE["Feed%d" % k] = clip(0.8, [(0, {"Bubble": {"scale": 1}}), (0.4, {"Bubble": {"scale": 1.08, "pos": (0, 3)}}),
                                           (0.8, {"Bubble": {"scale": 1}})], sprites=[(0, "Bubble", "Feed%d" % k)])
FLYBOX = {
    "Idle": cycle(0.8, [{"BoxTop": {"pos": (0, 0)}}, {"BoxTop": {"rot": 5, "pos": (0, 2)}}]),
    "Open": clip(0.6, [(0, {}), (0.15, {"BoxTop": {"rot": 25, "pos": (6, 22)}, "BoxBottom": {"scale": (1.1, 0.9)}}),
                       (0.6, {"BoxTop": {"rot": 70, "pos": (30, 10), "alpha": 0}, "BoxBottom": {"alpha": 0.9}})], loop=False),
}
TAB = {
    "Deselected": clip(0.15, [(0, {"On": {"alpha": 1}}), (0.15, {"On": {"alpha": 0}, "Off": {"scale": 1}})], loop=False),
    "Selected": clip(0.2, [(0, {"On": {"alpha": 0, "scale": 1}}), (0.1, {"On": {"alpha": 1, "scale": 1.08}}),
                           (0.2, {"On": {"alpha": 1, "scale": 1}})], loop=False),
}
CAMPFIRE = {"Burn": clip(0.48, [(0, {"Fire": {"scale": 1}}), (0.24, {"Fire": {"scale": (1.04, 1.08)}}),
                                (0.48, {"Fire": {"scale": 1}})],
                         sprites=[(0, "Fire", "fire_0"), (0.12, "Fire", "fire_1"), (0.24, "Fire", "fire_2"), (0.36, "Fire", "fire_3")])}


# ---------------------------------------------------------------- controllers

def triggered(states, names=None, from_state="*"):
    return [{"from": from_state, "to": s, "trigger": s} for s in (names or states)]


def human_controller(rig):
    states = {n: {"clip": "Hero/" + n} for n in HUMAN}
    states["Hurt"]["speed"] = 1
    trans = triggered(states, ["Roger", "Walk", "Run", "Hurt", "LookAt", "Hurrah", "Eat", "Drink", "IceCream",
                               "ThrowBack", "ThrowFront", "StandUp", "Doze", "Fear", "Hold", "Idle", "Feed_Coffee",
                               "TakeOut_Sword", "Atk_Hands_Idle", "Atk_Kick", "Atk_Punch", "Atk_Uppercut",
                               "Atk_Sword_Idle", "Atk_Sword_1Hand_v", "Atk_Sword_1Hand_h", "Atk_Sword_Pounding",
                               "Atk_Sword_2Hand_v", "Atk_Sword_2Hand_h", "Atk_Bow_Idle", "Atk_Bow",
                               "Atk_Crossbow_Idle", "Atk_Crossbow"])
    for k in (1, 2):
        trans.append({"from": "*", "to": "Feed_Meet_%d" % k, "if": [["Feed_Meet", "==", k]]})
    for k in (1, 2, 3):
        trans.append({"from": "*", "to": "Feed_Dance_%d" % k, "if": [["Feed_Dance", "==", k]]})
        trans.append({"from": "*", "to": "Feed_Talking_%d" % k, "if": [["Feed_Talking", "==", k]]})
    trans += [{"from": "Roger", "to": "Idle", "exitTime": 1.0},
              {"from": "StandUp", "to": "Idle", "exitTime": 1.0}]
    return {"rig": rig, "default": "Idle",
            "params": {"Blend": {"type": "float", "default": 0}, "Feed_Meet": {"type": "int", "default": 0},
                       "Feed_Dance": {"type": "int", "default": 0}, "Feed_Talking": {"type": "int", "default": 0}},
            "states": states, "transitions": trans,
            "layers": [{"name": "Face", "default": "face-none",
                        "states": {n: {"clip": "Hero/" + n} for n in FACES}}]}


def employee_controller():
    states = {n: {"clip": "Hero/" + n} for n in WORK}
    states["Hurrah"] = {"clip": "Hero/Hurrah"}
    trans = [{"from": "*", "to": "Hurrah", "trigger": "Hurrah"},
             {"from": "*", "to": "idle", "trigger": "End"},
             {"from": "*", "to": "idle", "trigger": "NotWork"},
             {"from": "surprised", "to": "idle", "exitTime": 1.0}]
    return {"rig": "Employee", "default": "idle", "params": {"Blend": {"type": "float", "default": 0}},
            "states": states, "transitions": trans}


def actor_controller(rig, clips, prefix, default="Intro_Idle"):
    states = {n: {"clip": prefix + "/" + n} for n in clips}
    trans = [{"from": "*", "to": n, "trigger": n} for n in clips if n not in ("None",)]
    return {"rig": rig, "default": default, "params": {}, "states": states, "transitions": trans}


def outputs():
    files = {}
    for name, rig in RIGS.items():
        files["Rigs/%s.json" % name] = rig
    for name, c in list(HUMAN.items()) + list(WORK.items()) + list(INTRO.items()) + list(FACES.items()):
        files["Clips/Hero/%s.json" % name] = c
    for name, c in RABBIT.items():
        files["Clips/Rabbit/%s.json" % name] = c
    for name, c in FROG.items():
        files["Clips/Frog/%s.json" % name] = c
    for name, c in BUBBLE.items():
        files["Clips/Emotion/%s.json" % name] = c
    for name, c in FEED_BUBBLE.items():
        files["Clips/Feeding/%s.json" % name] = c
    for name, c in FLYBOX.items():
        files["Clips/FlyBox/%s.json" % name] = c
    for name, c in TAB.items():
        files["Clips/TabButton/%s.json" % name] = c
    for name, c in CAMPFIRE.items():
        files["Clips/Campfire/%s.json" % name] = c
    files["Hero.json"] = human_controller("Hero")
    files["Employee.json"] = employee_controller()
    heroine = actor_controller("Heroine", list(INTRO) + ["Walk"], "Hero")
    heroine["layers"] = human_controller("Heroine")["layers"]
    files["Heroine.json"] = heroine
    files["Rabbit.json"] = actor_controller("Rabbit", RABBIT, "Rabbit")
    files["Rabbit2.json"] = actor_controller("Rabbit2", RABBIT, "Rabbit")
    frog = actor_controller("Frog", FROG, "Frog")
    frog["transitions"].append({"from": "Intro_Move", "to": "Intro_Idle", "exitTime": 1.0})
    files["Frog.json"] = frog
    files["Emotion.json"] = actor_controller("Emotion", BUBBLE, "Emotion", "None")
    files["Feeding.json"] = actor_controller("Feeding", FEED_BUBBLE, "Feeding", "None")
    flybox = actor_controller("FlyBox", FLYBOX, "FlyBox", "Idle")
    flybox["transitions"] = [{"from": "*", "to": "Open", "trigger": "Open"}]
    files["FlyBox.json"] = flybox
    files["TabButton.json"] = {"rig": "TabButton", "default": "Deselected", "params": {},
                               "states": {n: {"clip": "TabButton/" + n} for n in TAB},
                               "transitions": [{"from": "*", "to": "Selected", "trigger": "Selected"},
                                               {"from": "*", "to": "Deselected", "trigger": "Deselected"}]}
    files["Campfire.json"] = {"rig": "Campfire", "default": "Burn", "params": {},
                              "states": {"Burn": {"clip": "Campfire/Burn"}}, "transitions": []}
    return files


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False) + "\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "resources", "Anim"))
    ap.add_argument("--check", action="store_true", help="only report files that differ")
    args = ap.parse_args(argv)
    files = outputs()
    stale = []
    for rel, obj in sorted(files.items()):
        path = os.path.join(args.out, rel)
        text = dump(obj)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                old = fh.read()
        if old != text:
            stale.append(rel)
            if not args.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write(text)
    # files of ours that are no longer made
    known = set(files)
    for dirpath, _, names in os.walk(args.out):
        for n in names:
            rel = os.path.relpath(os.path.join(dirpath, n), args.out)
            if n.endswith(".json") and rel not in known:
                stale.append(rel + " (not made any more)")
                if not args.check:
                    os.remove(os.path.join(dirpath, n))
    if args.check:
        for s in stale:
            print("anim: out of date: " + s)
        return 1 if stale else 0
    print("anim: %d files, %d written" % (len(files), len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
