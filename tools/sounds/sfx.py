"""The game's sound effects, one recipe each: shop noises, coins, crashes, fanfares and the heroes' voice lines."""
import math

import synth
import voice

SR = 44100
LEVEL_DB = -16.0  # active RMS every effect is brought to, so no effect jumps out of the mix

NAMES = [
    "Grrrr", "Entrance", "LevelUp", "Coin", "WeaponShop", "ArmorShop", "BowShop", "KitchenShop", "PotionShop",
    "Merge", "Button", "Trash", "Product", "CoinDrop", "HeroCrash", "NewProduct", "Build",
    "Hero_Angry_1", "Hero_Angry_2", "Hero_Angry_3", "Hero_Angry_4",
    "Hero_Buy_1", "Hero_Buy_2", "Hero_Buy_3", "Hero_Buy_4", "Hero_Buy_5",
    "Hero_Entrance_1", "Hero_Entrance_2", "Hero_Entrance_3", "Hero_Entrance_4", "Hero_Entrance_5",
    "Hero_Feeding_1", "Hero_Feeding_2", "Hero_Feeding_3",
    "Hero_Go_1", "Hero_Go_2", "Hero_Go_3", "Hero_Go_4",
    "Hero_Grab_1", "Hero_Grab_2", "Hero_Grab_3", "Hero_Grab_4",
    "Hero_No_1", "Hero_No_2",
    "Hero_Win_1", "Hero_Win_2", "Hero_Win_3",
    "BoxOpen",
]


def note(name):
    """ "C5", "F#4", "Bb3" → Hz (A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2.0 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


TAIL = 0.35  # room for rings to die away; the silence after them is trimmed when the effect is finished


def buf(seconds):
    return synth.zeros(synth.count(SR, seconds + TAIL))


def at(seconds):
    return synth.count(SR, seconds)


# ----------------------------------------------------------------------------------------------
# Sound pieces shared by several effects


def bell(freq, seconds, decay=0.5, bright=1.0):
    """A small bright bell: the inharmonic modes of a struck metal cup."""
    n = synth.count(SR, seconds)
    mode_list = [(freq, 1.0, decay), (freq * 2.76, 0.45 * bright, decay * 0.45),
            (freq * 5.40, 0.25 * bright, decay * 0.22), (freq * 8.93, 0.12 * bright, decay * 0.12)]
    return synth.modes(mode_list, n, SR)


def metal(freq, seconds, decay, rng, ratios=(1.0, 2.71, 5.2, 8.4)):
    """A struck steel bar: inharmonic modes plus the hammer's noise."""
    n = synth.count(SR, seconds)
    mode_list = [(freq * r, 1.0 / (1 + k * 0.8), decay / (1 + k * 1.5)) for k, r in enumerate(ratios)]
    out = synth.modes(mode_list, n, SR)
    hit = synth.count(SR, 0.012)
    noise = synth.bandpass(synth.noise(hit, rng), 3500.0, SR, 0.9)
    synth.add_into(out, synth.mul(noise, synth.env_exp(hit, SR, 0.004, 0.0005)), 0, 0.9)
    return out


def wood(freq, seconds, rng, decay=0.035):
    """A knock on wood: a few short, low modes and a dull click."""
    n = synth.count(SR, seconds)
    out = synth.modes([(freq, 1.0, decay), (freq * 2.3, 0.5, decay * 0.6), (freq * 4.1, 0.25, decay * 0.4)], n, SR)
    hit = synth.count(SR, 0.008)
    noise = synth.lowpass1(synth.noise(hit, rng), 2500.0, SR)
    synth.add_into(out, synth.mul(noise, synth.env_exp(hit, SR, 0.002, 0.0003)), 0, 0.8)
    return out


_SQUARE = synth.table([(k, 1.0 / k) for k in range(1, 12, 2)])
_BRASS = synth.table([(k, 1.0 / k ** 0.9) for k in range(1, 14)])


def blip(freq, seconds, decay, tab=_SQUARE, vibrato=(0.0, 0.0)):
    n = synth.count(SR, seconds)
    tone = synth.table_osc(tab, freq, n, SR, vibrato=vibrato)
    return synth.mul(tone, synth.env_exp(n, SR, decay, 0.002))


def sparkle(seconds, rng, density=60.0, lo=3000.0, hi=7000.0, decay=0.05):
    """Glittering tiny pings at random times, thinning out towards the end."""
    out = buf(seconds)
    t = 0.0
    while t < seconds:
        t += rng.expovariate(density * max(0.15, 1.0 - t / seconds))
        if t >= seconds:
            break
        f = rng.uniform(lo, hi)
        ping = synth.modes([(f, 1.0, decay), (f * 1.5, 0.3, decay * 0.5)], synth.count(SR, decay * 5), SR)
        synth.add_into(out, ping, at(t), rng.uniform(0.2, 0.5) * (1.0 - t / seconds))
    return out


def swell(x, points):
    return synth.mul(x, synth.env_points(points, len(x), SR))


# ----------------------------------------------------------------------------------------------
# Market and street effects


def fx_grrrr(rng):
    # A monster's growl: the heroes' voice engine with a huge throat, rolled and rough.
    growl = voice.speak("r.30 a.28 o.30", [(0, 0), (0.4, 2), (1, -4)], SR, rng, amp=[(0, 0.3), (0.2, 1), (0.8, 0.9), (1, 0.2)],
                        jitter=3.0, tremolo=(26.0, 0.65), breath=0.35, f0=78.0, tract=0.72, tail=0.12)
    growl = synth.saturate(growl, 1.8)
    rumble = synth.lowpass1(synth.lowpass1(synth.noise(len(growl), rng), 220.0, SR), 220.0, SR)
    rumble = swell(rumble, [(0, 0), (0.1, 1), (0.75, 0.8), (0.95, 0)])
    synth.add_into(growl, rumble, 0, 4.0)
    return growl


def fx_entrance(rng):
    # A ticket paid: the till's click and a two-bell "ka-ching".
    out = buf(0.9)
    click = synth.count(SR, 0.03)
    clack = synth.bandpass(synth.noise(click, rng), 2500.0, SR, 1.5)
    synth.add_into(out, synth.mul(clack, synth.env_exp(click, SR, 0.006, 0.0005)), 0, 1.2)
    synth.add_into(out, wood(320.0, 0.1, rng), at(0.035), 0.6)
    synth.add_into(out, bell(note("E6"), 0.8, 0.45), at(0.07), 0.6)
    synth.add_into(out, bell(note("A6"), 0.75, 0.40), at(0.07), 0.45)
    return out


def fx_levelup(rng):
    # Rising arpeggio into a shimmering chord.
    out = buf(1.0)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        synth.add_into(out, blip(note(name), 0.25, 0.07), at(0.065 * k), 0.55)
    for name in ["C6", "E6", "G6"]:
        tone = blip(note(name), 0.75, 0.3, vibrato=(7.0, 0.15))
        synth.add_into(out, tone, at(0.26), 0.3)
    synth.add_into(out, sparkle(0.7, rng, 70.0), at(0.26), 0.5)
    return out


def fx_coin(rng):
    # The classic two-step coin: a short low tone into a longer high one.
    out = buf(0.42)
    synth.add_into(out, blip(note("B5"), 0.07, 0.5), 0, 0.5)
    hi = blip(note("E6"), 0.36, 0.11)
    synth.add_into(out, hi, at(0.06), 0.5)
    synth.add_into(out, synth.partial(note("E7"), 0.12, 0.05, at(0.3), SR), at(0.06))
    return out


def fx_weaponshop(rng):
    # Hammer on anvil: a ringing clang, a lighter second strike.
    out = buf(1.0)
    synth.add_into(out, metal(1180.0, 0.9, 0.45, rng), 0, 0.8)
    synth.add_into(out, metal(1240.0, 0.7, 0.30, rng), at(0.24), 0.55)
    thud = synth.partial(150.0, 1.0, 0.05, at(0.2), SR)
    synth.add_into(out, thud, 0, 0.5)
    synth.add_into(out, thud, at(0.24), 0.3)
    return out


def fx_armorshop(rng):
    # Plate armour set down, then its mail rattling.
    out = buf(0.75)
    plate = synth.modes([(310.0, 1.0, 0.09), (730.0, 0.6, 0.06), (1490.0, 0.4, 0.04)], at(0.3), SR)
    synth.add_into(out, plate, 0, 0.7)
    t = 0.02
    while t < 0.42:
        f = rng.uniform(2300.0, 5200.0)
        clink = synth.modes([(f, 1.0, 0.04), (f * 1.37, 0.6, 0.03), (f * 2.1, 0.3, 0.02)], at(0.16), SR)
        synth.add_into(out, clink, at(t), rng.uniform(0.25, 0.55) * (1.0 - t))
        t += rng.uniform(0.025, 0.07)
    return out


def fx_bowshop(rng):
    # A bow string twang, the arrow's whoosh and its thunk into a target.
    out = buf(0.8)
    n = at(0.5)
    string = synth.pluck(note("G2"), n, SR, rng, decay=0.993, bright=0.8)
    string = synth.svf(string, synth.glide(4000.0, 600.0, n), SR, 0.9)
    synth.add_into(out, synth.mul(string, synth.env_exp(n, SR, 0.15, 0.001)), 0, 0.9)
    nw = at(0.32)
    air = synth.svf(synth.noise(nw, rng), synth.glide(700.0, 2600.0, nw), SR, 2.0, "band")
    synth.add_into(out, swell(air, [(0, 0), (0.18, 1), (0.32, 0)]), at(0.08), 0.9)
    synth.add_into(out, wood(210.0, 0.2, rng, 0.05), at(0.41), 0.9)
    return out


def fx_kitchenshop(rng):
    # Two chops on the board, then the pan sizzles.
    out = buf(0.95)
    synth.add_into(out, wood(420.0, 0.12, rng, 0.03), 0, 0.9)
    synth.add_into(out, wood(450.0, 0.12, rng, 0.03), at(0.14), 0.8)
    n = at(0.7)
    hiss = synth.bandpass(synth.noise(n, rng), 5500.0, SR, 0.8)
    crackle = synth.zeros(n)
    for _ in range(70):
        i = rng.randrange(n)
        length = rng.randint(40, 200)
        g = rng.uniform(0.5, 1.5)
        for j in range(i, min(n, i + length)):
            crackle[j] += g * (1.0 - (j - i) / length)
    hiss = [h * (0.35 + c) for h, c in zip(hiss, crackle)]
    synth.add_into(out, swell(hiss, [(0, 0), (0.05, 1), (0.5, 0.7), (0.7, 0)]), at(0.24), 0.5)
    return out


def fx_potionshop(rng):
    # A cork pops and the potion bubbles.
    out = buf(1.0)
    pop_n = at(0.05)
    pop = synth.osc(synth.glide(1500.0, 350.0, pop_n), SR)
    synth.add_into(out, synth.mul(pop, synth.env_exp(pop_n, SR, 0.012, 0.0005)), 0, 0.9)
    t = 0.1
    while t < 0.8:
        f = rng.uniform(350.0, 900.0)
        nb = at(0.06)
        b = synth.osc(synth.glide(f, f * 2.3, nb), SR)
        synth.add_into(out, synth.mul(b, synth.env_exp(nb, SR, 0.018, 0.002)), at(t), rng.uniform(0.4, 0.8))
        t += rng.uniform(0.04, 0.11)
    synth.add_into(out, sparkle(0.6, rng, 25.0, 4000.0, 8000.0), at(0.3), 0.3)
    return out


def fx_merge(rng):
    # Two products become one: a rising whoosh that lands on a bright chord.
    out = buf(0.85)
    n = at(0.16)
    sweep = synth.osc(synth.glide(220.0, 880.0, n), SR, "tri")
    synth.add_into(out, swell(sweep, [(0, 0), (0.12, 1), (0.16, 0)]), 0, 0.5)
    air = synth.svf(synth.noise(n, rng), synth.glide(800.0, 5000.0, n), SR, 1.5, "band")
    synth.add_into(out, swell(air, [(0, 0), (0.14, 1), (0.16, 0)]), 0, 0.4)
    for name in ["G5", "B5", "D6", "G6"]:
        synth.add_into(out, bell(note(name), 0.65, 0.3, 0.6), at(0.15), 0.3)
    synth.add_into(out, sparkle(0.55, rng, 50.0), at(0.16), 0.35)
    return out


def fx_button(rng):
    # A soft, short pop.
    out = buf(0.09)
    n = at(0.05)
    tone = synth.osc(synth.glide(1300.0, 650.0, n), SR)
    synth.add_into(out, synth.mul(tone, synth.env_exp(n, SR, 0.012, 0.0008)), 0, 0.9)
    tick = synth.count(SR, 0.004)
    synth.add_into(out, synth.mul(synth.highpass1(synth.noise(tick, rng), 3000.0, SR), synth.env_exp(tick, SR, 0.001, 0.0002)), 0, 0.3)
    return out


def fx_trash(rng):
    # Crumpled and thrown away: rustling paper falling into a bin.
    out = buf(0.65)
    n = at(0.38)
    paper = synth.svf(synth.noise(n, rng), synth.glide(3500.0, 500.0, n), SR, 1.2, "band")
    grains = synth.zeros(n)
    i = 0
    while i < n:
        length = rng.randint(150, 900)
        g = rng.uniform(0.2, 1.0)
        for j in range(i, min(n, i + length)):
            grains[j] = g * (1.0 - (j - i) / length)
        i += length
    paper = swell([p * g for p, g in zip(paper, grains)], [(0, 0.5), (0.2, 1), (0.38, 0.2)])
    synth.add_into(out, paper, 0, 1.2)
    thud_n = at(0.25)
    thud = synth.osc(synth.glide(130.0, 60.0, thud_n), SR)
    synth.add_into(out, synth.mul(thud, synth.env_exp(thud_n, SR, 0.07, 0.001)), at(0.36), 0.9)
    synth.add_into(out, wood(260.0, 0.15, rng, 0.04), at(0.36), 0.4)
    return out


def fx_product(rng):
    # A product set on the shelf: a wooden tok with a small upward blip.
    out = buf(0.26)
    synth.add_into(out, wood(760.0, 0.15, rng, 0.03), 0, 0.8)
    n = at(0.08)
    b = synth.osc(synth.glide(660.0, 990.0, n), SR)
    synth.add_into(out, synth.mul(b, synth.env_exp(n, SR, 0.03, 0.002)), at(0.02), 0.4)
    return out


def fx_coindrop(rng):
    # Dropped coins gathered up: a quick rising cascade of coin pings.
    out = buf(0.95)
    names = ["E6", "G6", "B6", "D7", "E7", "G7"]
    for k, name in enumerate(names):
        f = note(name) * rng.uniform(0.99, 1.01)
        ping = synth.modes([(f, 1.0, 0.12), (f * 1.51, 0.35, 0.06), (f * 2.33, 0.2, 0.04)], at(0.5), SR)
        synth.add_into(out, ping, at(0.055 * k + rng.uniform(0, 0.01)), 0.45)
    jingle = synth.highpass1(synth.noise(at(0.4), rng), 5000.0, SR)
    synth.add_into(out, swell(jingle, [(0, 0), (0.05, 0.3), (0.4, 0)]), 0, 0.5)
    synth.add_into(out, sparkle(0.55, rng, 40.0, 5000.0, 9000.0), at(0.3), 0.35)
    return out


def fx_herocrash(rng):
    # A hero hits the ground hard: a heavy thud with a burst of dust and clatter.
    out = buf(0.75)
    n = at(0.45)
    body = synth.osc(synth.glide(150.0, 42.0, n), SR)
    synth.add_into(out, synth.mul(body, synth.env_exp(n, SR, 0.12, 0.001)), 0, 1.0)
    dn = at(0.3)
    dust = synth.lowpass1(synth.noise(dn, rng), 1400.0, SR)
    synth.add_into(out, synth.mul(dust, synth.env_exp(dn, SR, 0.06, 0.001)), 0, 0.9)
    synth.add_into(out, wood(180.0, 0.2, rng, 0.06), at(0.09), 0.5)
    for k in range(4):
        synth.add_into(out, metal(rng.uniform(1800, 3200), 0.2, 0.05, rng), at(0.05 + 0.06 * k + rng.uniform(0, 0.03)), 0.12)
    return synth.saturate(out, 1.5)


def brass(freq, seconds, rng, gate=None):
    """A brassy note: rich harmonics behind a filter that opens with the attack."""
    n = synth.count(SR, seconds)
    tone = synth.table_osc(_BRASS, freq, n, SR, rng.random(), vibrato=(5.5, 0.08))
    cut = synth.env_points([(0, 600.0), (0.04, 4200.0), (seconds, 1800.0)], n, SR)
    tone = synth.svf(tone, cut, SR, 0.8)
    gate = seconds - 0.06 if gate is None else gate
    return synth.mul(tone, synth.env_adsr(n, SR, 0.015, 0.08, 0.75, 0.08, gate))


def fx_newproduct(rng):
    # A new product: a short fanfare, "ta-ta-ta-taaa" on a major chord.
    out = buf(1.35)
    for k, name in enumerate(["G4", "C5", "E5"]):
        synth.add_into(out, brass(note(name), 0.11, rng), at(0.11 * k), 0.45)
    for name, g in (("G5", 0.4), ("E5", 0.3), ("C5", 0.3)):
        synth.add_into(out, brass(note(name), 0.95, rng, 0.75), at(0.34), g)
    synth.add_into(out, sparkle(0.9, rng, 35.0), at(0.34), 0.25)
    return out


def fx_build(rng):
    # A kiosk goes up: three hammer knocks and a bright "ta-da".
    out = buf(1.15)
    for k in range(3):
        synth.add_into(out, wood(330.0 + 25 * k, 0.2, rng, 0.05), at(0.17 * k), 0.9)
        synth.add_into(out, synth.partial(120.0, 1.0, 0.04, at(0.15), SR), at(0.17 * k), 0.4)
    for name in ["C6", "G6"]:
        synth.add_into(out, bell(note(name), 0.6, 0.35, 0.7), at(0.55), 0.35)
    for name in ["C5", "E5", "G5", "C6"]:
        synth.add_into(out, blip(note(name), 0.55, 0.2, vibrato=(6.0, 0.1)), at(0.55), 0.18)
    synth.add_into(out, sparkle(0.55, rng, 40.0), at(0.55), 0.3)
    return out


def fx_boxopen(rng):
    # A gift box: the lid creaks open, pops, and a sparkle rises out.
    out = buf(1.1)
    # The creak: a slow train of clicks through a wooden body, the rate speeding up as the lid moves.
    n = at(0.28)
    creak = synth.zeros(n)
    t = 0.0
    while t < 0.28:
        i = at(t)
        if i < n:
            creak[i] = rng.uniform(0.7, 1.0)
        t += 1.0 / (35.0 + 150.0 * t / 0.28) * rng.uniform(0.85, 1.15)
    creak = synth.bandpass(creak, 900.0, SR, 4.0)
    creak = [a + b for a, b in zip(creak, synth.bandpass(creak, 1900.0, SR, 5.0))]
    synth.add_into(out, creak, 0, 2.5)
    pop_n = at(0.06)
    pop = synth.osc(synth.glide(900.0, 300.0, pop_n), SR)
    synth.add_into(out, synth.mul(pop, synth.env_exp(pop_n, SR, 0.015, 0.0005)), at(0.3), 0.8)
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        synth.add_into(out, bell(note(name), 0.55, 0.28, 0.5), at(0.34 + 0.06 * k), 0.35)
    synth.add_into(out, sparkle(0.7, rng, 60.0), at(0.34), 0.4)
    return out


# ----------------------------------------------------------------------------------------------
# The heroes' voice lines: (phones, pitch contour, options). One voice, many moods.

LINES = {
    # Angry: low, falling, rough.
    "Hero_Angry_1": ("h.03 u.08 m.17 h.09", [(0, -1), (0.4, -3), (1, -7)], dict(jitter=1.5, amp=[(0, 1), (0.75, 0.8), (1, 0.3)])),
    "Hero_Angry_2": ("g.03 r.10 a.22 r.10", [(0, -2), (0.3, 0), (1, -6)], dict(jitter=2.0, tremolo=(27.0, 0.55))),
    "Hero_Angry_3": ("a.04 u.20 h.08", [(0, -3), (0.5, -5), (1, -8)], dict(jitter=2.5, breath=0.15)),
    "Hero_Angry_4": ("h.04 e.16 i.07", [(0, 1), (0.3, 0), (1, -6)], dict(jitter=1.2, amp=[(0, 0.8), (0.3, 1.1), (1, 0.6)])),
    # Buying: pleased, rising.
    "Hero_Buy_1": ("u.08 o.22", [(0, 0), (0.6, 5), (1, 3)], dict(vibrato=(5.5, 0.2))),
    "Hero_Buy_2": ("y.06 a.16 i.10", [(0, 2), (0.5, 6), (1, 3)], {}),
    "Hero_Buy_3": ("m.14 E.03 h.04 m.18", [(0, 0), (0.35, -1), (0.5, 3), (1, 5)], {}),
    "Hero_Buy_4": ("w.07 a.14 u.14", [(0, 1), (0.5, 6), (1, 2)], {}),
    "Hero_Buy_5": ("h.03 e.09 h.05 e.11", [(0, 5), (0.45, 4), (0.55, 6), (1, 4)], dict(breath=0.12)),
    # Arriving at the market: greetings.
    "Hero_Entrance_1": ("h.04 e.09 l.05 o.20", [(0, 2), (0.4, 5), (1, 1)], {}),
    "Hero_Entrance_2": ("h.04 a.10 i.16", [(0, 3), (0.5, 6), (1, 4)], {}),
    "Hero_Entrance_3": ("h.03 i.08 y.04 a.16", [(0, 4), (0.4, 5), (1, 1)], {}),
    "Hero_Entrance_4": ("h.05 e.30 i.10", [(0, 0), (0.7, 7), (1, 6)], dict(vibrato=(5.0, 0.25))),
    "Hero_Entrance_5": ("o.10 l.05 a.18", [(0, 3), (0.4, 0), (1, 4)], {}),
    # Being fed: yummy.
    "Hero_Feeding_1": ("m.45", [(0, 2), (0.4, 6), (1, 1)], dict(vibrato=(6.0, 0.4))),
    "Hero_Feeding_2": ("n.06 o.10 m.10 p.05 n.06 o.10 m.12", [(0, 3), (0.45, 3), (0.55, 1), (1, 0)], {}),
    "Hero_Feeding_3": ("y.05 u.10 m.22", [(0, 4), (0.4, 7), (1, 2)], {}),
    # Heading off: keen.
    "Hero_Go_1": ("l.04 e.07 t.03 s.06 g.03 o.22", [(0, 2), (0.45, 2), (0.6, 6), (1, 4)], {}),
    "Hero_Go_2": ("y.05 a.20", [(0, 5), (0.4, 8), (1, 4)], dict(amp=[(0, 1), (0.5, 1.1), (1, 0.7)])),
    "Hero_Go_3": ("o.12 n.06 w.05 E.12 r.08", [(0, 3), (0.4, 4), (1, 0)], {}),
    "Hero_Go_4": ("g.03 o.12 g.04 o.18", [(0, 3), (0.4, 3), (0.55, 6), (1, 5)], {}),
    # Picked up: surprised, high.
    "Hero_Grab_1": ("w.06 o.12 a.18", [(0, 4), (0.4, 9), (1, 5)], {}),
    "Hero_Grab_2": ("i.22 k.03", [(0, 12), (0.6, 14), (1, 13)], dict(amp=[(0, 0.7), (0.2, 1), (1, 0.8)])),
    "Hero_Grab_3": ("h.03 e.10 h.03 e.14", [(0, 7), (0.45, 8), (0.55, 10), (1, 9)], dict(breath=0.1)),
    "Hero_Grab_4": ("a.25", [(0, 10), (0.3, 11), (1, 3)], {}),
    # Robbed of everything: sad, sobbing.
    "Hero_No_1": ("n.06 o.45", [(0, 2), (0.3, 2), (1, -4)], dict(vibrato=(7.0, 0.6), tremolo=(7.0, 0.3))),
    "Hero_No_2": ("o.14 n.05 o.30", [(0, 3), (0.3, 1), (0.4, 2), (1, -3)], dict(vibrato=(6.5, 0.5), tremolo=(6.5, 0.35))),
    # Winning: cheering.
    "Hero_Win_1": ("y.05 a.10 h.04 u.22", [(0, 3), (0.35, 5), (0.5, 8), (1, 11)], {}),
    "Hero_Win_2": ("w.05 u.10 h.04 u.22", [(0, 6), (0.35, 6), (0.5, 10), (1, 12)], {}),
    "Hero_Win_3": ("y.05 e.12 a.20", [(0, 4), (0.5, 9), (1, 6)], dict(vibrato=(6.0, 0.25))),
}


def fx_voice(name, rng):
    text, pitch, opts = LINES[name]
    return voice.speak(text, pitch, SR, rng, **opts)


RECIPES = {
    "Grrrr": fx_grrrr, "Entrance": fx_entrance, "LevelUp": fx_levelup, "Coin": fx_coin,
    "WeaponShop": fx_weaponshop, "ArmorShop": fx_armorshop, "BowShop": fx_bowshop, "KitchenShop": fx_kitchenshop,
    "PotionShop": fx_potionshop, "Merge": fx_merge, "Button": fx_button, "Trash": fx_trash, "Product": fx_product,
    "CoinDrop": fx_coindrop, "HeroCrash": fx_herocrash, "NewProduct": fx_newproduct, "Build": fx_build,
    "BoxOpen": fx_boxopen,
}


def render(name, rng):
    """The finished effect `name`: synthesised, cleaned at both ends and brought to the common level."""
    if name in LINES:
        x = fx_voice(name, rng)
    else:
        x = RECIPES[name](rng)
    x = synth.dc_block(x, SR, 25.0)
    x = synth.normalize(x, SR, LEVEL_DB)
    return synth.finish_tail(x, SR)


assert sorted(NAMES) == sorted(list(RECIPES) + list(LINES)), "every effect has exactly one recipe"
assert len(NAMES) == 48
