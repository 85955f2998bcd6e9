"""The two music tracks: "BGM_0", a bouncy market tune in C, and "Intro", a gentle story waltz in G.

A track is a score of note events rendered by small instruments. It is rendered in segments that can run in
parallel: every segment holds the notes that start inside it, rings past its end, and the segments are
summed back with wrap-around, so the end of the track flows into its start and the track loops seamlessly."""
import math
import random
import zlib

import synth

SR = 22050
LEVEL_DB = -18.0  # music sits a little under the effects
TAIL = 3.0  # seconds a segment may ring past its end (longest note release plus the room)


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """ "C5" → 72, "F#4" → 66, "Bb3" → 58."""
    pc = _PC[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pc + 12 * (int(rest) + 1)


_QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}


def chord(symbol):
    """ "Am" → (9, (0, 3, 7)): root pitch class and intervals."""
    root = _PC[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root % 12, _QUALITY[rest]


def parse_line(text):
    """ "E5:.5 G5:1 r:2" → [(beat offset, beats, midi or None), ...]."""
    out = []
    t = 0.0
    for tok in text.split():
        name, _, dur = tok.partition(":")
        d = float(dur)
        out.append((t, d, None if name == "r" else midi(name)))
        t += d
    return out


def parse_bar_chords(text, beats):
    """ "C" → [(0, beats, C)]; "F G" → two equal halves; "C:2 D:1" → explicit beats."""
    toks = text.split()
    out = []
    t = 0.0
    for tok in toks:
        sym, _, d = tok.partition(":")
        d = float(d) if d else beats / len(toks)
        out.append((t, d, chord(sym)))
        t += d
    return out


def near(pc, low):
    """The first MIDI note of pitch class pc at or above `low`."""
    return low + (pc - low) % 12


class Score:
    def __init__(self, beats_per_bar, bpm, seed):
        self.bar = beats_per_bar
        self.bpm = bpm
        self.events = []  # (beat, beats, instrument, midi, velocity)
        self.rng = random.Random(seed)
        self.bars = 0

    def add(self, beat, beats, inst, note, vel):
        # A touch of human timing and touch, the same on every bake.
        jitter = self.rng.uniform(-0.012, 0.012) * self.bpm / 60.0
        vel *= self.rng.uniform(0.9, 1.05)
        self.events.append((max(0.0, beat + jitter), beats, inst, note, vel))

    def melody(self, bar, lines, inst, vel, transpose=0, legato=0.95):
        for k, text in enumerate(lines):
            base = (bar + k) * self.bar
            notes = parse_line(text)
            assert abs(sum(d for _, d, _ in notes) - self.bar) < 1e-6, f"bar {bar + k}: {text}"
            for t, d, m in notes:
                if m is not None:
                    accent = 1.08 if t == 0 else (1.0 if t == int(t) else 0.9)
                    self.add(base + t, d * legato, inst, m + transpose, vel * accent)

    @property
    def seconds(self):
        return self.bars * self.bar * 60.0 / self.bpm


# ----------------------------------------------------------------------------------------------
# Instruments. Each renders one note (MIDI number, seconds) at unit level; the score's velocity scales it.


def _mallet(m, sec, rng):
    f = midi_hz(m)
    ring = 0.55 * (440.0 / f) ** 0.35
    n = synth.count(SR, min(sec + 0.5, 1.6))
    out = synth.modes([(f, 1.0, ring), (f * 3.93, 0.32, ring * 0.16), (f * 9.6, 0.08, ring * 0.06)], n, SR)
    knock = synth.count(SR, 0.012)
    click = synth.lowpass1(synth.noise(knock, rng), 3000.0, SR)
    synth.add_into(out, synth.mul(click, synth.env_exp(knock, SR, 0.003, 0.0003)), 0, 0.15)
    return out


_WHISTLE = synth.table([(1, 1.0), (2, 0.12), (3, 0.06), (4, 0.02)])
_FLUTE = synth.table([(1, 1.0), (2, 0.25), (3, 0.1), (4, 0.05), (5, 0.02)])


def _wind(tab, m, sec, rng, breathiness):
    f = midi_hz(m)
    n = synth.count(SR, sec + 0.12)
    tone = synth.table_osc(tab, f, n, SR, rng.random(), vibrato=(5.2, 0.1 if sec > 0.4 else 0.03))
    air = synth.bandpass(synth.noise(n, rng), f * 2.0, SR, 1.5)
    sig = [a + breathiness * b for a, b in zip(tone, air)]
    return synth.mul(sig, synth.env_adsr(n, SR, 0.035, 0.12, 0.8, 0.1, sec))


def _whistle(m, sec, rng):
    return _wind(_WHISTLE, m, sec, rng, 0.12)


def _flute(m, sec, rng):
    return _wind(_FLUTE, m, sec, rng, 0.2)


def _pizz(m, sec, rng):
    n = synth.count(SR, sec + 0.08)
    s = synth.pluck(midi_hz(m), n, SR, rng, decay=0.994, bright=0.35)
    s = synth.lowpass1(s, 1800.0, SR)
    return synth.mul(s, synth.env_adsr(n, SR, 0.003, 0.0, 1.0, 0.07, sec))


_REED = synth.table([(k, (1.0 / k ** 0.8) * (1.0 if k % 2 else 0.7)) for k in range(1, 11)])


def _accordion(m, sec, rng):
    f = midi_hz(m)
    n = synth.count(SR, sec + 0.06)
    # Two reeds a few cents apart beat gently against each other, the sound of a street squeezebox.
    a = synth.table_osc(_REED, f * 2 ** (-7 / 1200), n, SR, rng.random())
    b = synth.table_osc(_REED, f * 2 ** (7 / 1200), n, SR, rng.random())
    s = [x + y for x, y in zip(a, b)]
    return synth.mul(s, synth.env_adsr(n, SR, 0.012, 0.06, 0.7, 0.05, sec))


def _musicbox(m, sec, rng):
    f = midi_hz(m)
    ring = 1.3 * (660.0 / f) ** 0.3
    n = synth.count(SR, min(2.4, ring * 2.2))
    out = synth.modes([(f, 1.0, ring), (f * 2.0, 0.08, ring * 0.4), (f * 5.35, 0.22, ring * 0.12),
                       (f * 9.2, 0.06, ring * 0.05)], n, SR)
    tick = synth.count(SR, 0.006)
    synth.add_into(out, synth.mul(synth.highpass1(synth.noise(tick, rng), 4000.0, SR),
                                  synth.env_exp(tick, SR, 0.0015, 0.0002)), 0, 0.12)
    return out


def _harp(m, sec, rng):
    n = synth.count(SR, max(sec, 1.4))
    s = synth.pluck(midi_hz(m), n, SR, rng, decay=0.997, bright=0.55)
    return synth.lowpass1(s, 3500.0, SR)


_STRINGS = synth.table([(k, 1.0 / k) for k in range(1, 16)])


def _pad(m, sec, rng):
    f = midi_hz(m)
    n = synth.count(SR, sec + 0.8)
    voices = [synth.table_osc(_STRINGS, f * 2 ** (c / 1200), n, SR, rng.random(), vibrato=(4.5 + k * 0.7, 0.05))
              for k, c in enumerate((-9, 0, 8))]
    s = [a + b + c for a, b, c in zip(*voices)]
    s = synth.lowpass1(synth.lowpass1(s, 1700.0, SR), 2400.0, SR)
    return synth.mul(s, synth.env_adsr(n, SR, 0.45, 0.3, 0.85, 0.75, sec))


_SOFTBASS = synth.table([(1, 1.0), (2, 0.3), (3, 0.08)])


def _softbass(m, sec, rng):
    n = synth.count(SR, sec + 0.3)
    s = synth.table_osc(_SOFTBASS, midi_hz(m), n, SR)
    env = synth.env_exp(n, SR, 1.1, 0.02)
    rel = synth.env_adsr(n, SR, 0.0, 0.0, 1.0, 0.25, sec)
    return [a * b * c for a, b, c in zip(s, env, rel)]


def _kick(m, sec, rng):
    n = synth.count(SR, 0.3)
    body = synth.osc(synth.glide(115.0, 45.0, n), SR)
    out = synth.mul(body, synth.env_exp(n, SR, 0.09, 0.001))
    click = synth.count(SR, 0.005)
    synth.add_into(out, synth.mul(synth.noise(click, rng), synth.env_exp(click, SR, 0.001, 0.0001)), 0, 0.2)
    return out


def _clap(m, sec, rng):
    n = synth.count(SR, 0.22)
    s = synth.bandpass(synth.noise(n, rng), 1500.0, SR, 0.9)
    # A hand clap is a few quick bursts before the main one.
    env = synth.zeros(n)
    for k, t in enumerate((0.0, 0.011, 0.022)):
        synth.add_into(env, synth.env_exp(synth.count(SR, 0.01), SR, 0.003, 0.0003), synth.count(SR, t), 0.7)
    synth.add_into(env, synth.env_exp(n, SR, 0.06, 0.0005), synth.count(SR, 0.03))
    return synth.mul(s, env)


def _shaker(m, sec, rng):
    n = synth.count(SR, 0.09)
    s = synth.highpass1(synth.highpass1(synth.noise(n, rng), 5000.0, SR), 5000.0, SR)
    return synth.mul(s, synth.env_points([(0, 0), (0.015, 1), (0.09, 0)], n, SR))


def _tambourine(m, sec, rng):
    n = synth.count(SR, 0.35)
    out = synth.zeros(n)
    for _ in range(6):
        f = rng.uniform(5000.0, 8500.0)
        synth.add_into(out, synth.partial(f, 1.0, 0.06, n, SR, rng.random() * 6.28), synth.count(SR, rng.uniform(0, 0.012)), 0.3)
    hiss = synth.highpass1(synth.noise(n, rng), 6000.0, SR)
    synth.add_into(out, synth.mul(hiss, synth.env_exp(n, SR, 0.05, 0.001)), 0, 0.5)
    return out


def _triangle(m, sec, rng):
    n = synth.count(SR, 1.5)
    f = 2900.0
    return synth.modes([(f, 1.0, 0.6), (f * 1.61, 0.5, 0.45), (f * 2.41, 0.3, 0.35)], n, SR)


INSTRUMENTS = {
    "mallet": _mallet, "whistle": _whistle, "flute": _flute, "pizz": _pizz, "accordion": _accordion,
    "musicbox": _musicbox, "harp": _harp, "pad": _pad, "softbass": _softbass,
    "kick": _kick, "clap": _clap, "shaker": _shaker, "tambourine": _tambourine, "triangle": _triangle,
}
# Drums have a few takes each, so a run of hits never sounds machine-made.
TAKES = {"kick": 2, "clap": 3, "shaker": 4, "tambourine": 3, "triangle": 1}

_cache = {}


def render_note(inst, m, sec, take):
    key = (inst, m, round(sec, 3), take)
    got = _cache.get(key)
    if got is None:
        rng = random.Random(zlib.crc32(repr(key).encode()))
        got = synth.fade(INSTRUMENTS[inst](m, sec, rng), SR, 0.0005, 0.02)
        _cache[key] = got
    return got


# ----------------------------------------------------------------------------------------------
# The market tune: C major, 120 beats a minute, 4/4; 36 bars (72 s): A A' B A'' and a turnaround.

A_CHORDS = ["C", "G", "Am", "F", "C", "G", "F G", "C"]
B_CHORDS = ["F", "C", "Dm", "G", "F", "C", "D7", "G7"]
T_CHORDS = ["C", "Am", "Dm G", "G7"]

A_MEL = [
    "E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1",
    "F5:.5 G5:.5 A5:.5 G5:.5 D5:2",
    "E5:.5 A5:.5 C6:1 B5:.5 A5:.5 E5:1",
    "F5:.5 E5:.5 D5:.5 C5:.5 A4:2",
    "E5:.5 G5:.5 C6:1 D6:.5 C6:.5 G5:1",
    "B5:.5 A5:.5 G5:.5 F5:.5 D5:1 G5:1",
    "A5:.5 G5:.5 F5:1 D5:.5 E5:.5 F5:1",
    "E5:1 C5:1 r:2",
]
A2_MEL = A_MEL[:3] + ["F5:.5 A5:.5 C6:.5 A5:.5 F5:2"] + A_MEL[4:7] + ["C6:1.5 G5:.5 C6:1 r:1"]
B_MEL = [
    "A5:1.5 G5:.5 F5:1 C5:1",
    "E5:1.5 D5:.5 C5:2",
    "D5:.5 E5:.5 F5:.5 A5:.5 D6:1.5 C6:.5",
    "B5:1 A5:.5 G5:.5 D5:2",
    "A5:1.5 G5:.5 F5:1 A5:1",
    "G5:1 E5:.5 G5:.5 C6:2",
    "F#5:1 A5:.5 C6:.5 D6:1 C6:1",
    "B5:.5 A5:.5 G5:.5 F5:.5 E5:1 D5:1",
]
T_MEL = [
    "G5:.5 E5:.5 G5:.5 E5:.5 C6:1 G5:1",
    "A5:.5 E5:.5 A5:.5 E5:.5 C6:1 A5:1",
    "F5:.5 A5:.5 D6:1 B5:.5 G5:.5 D5:1",
    "G5:.5 A5:.5 B5:.5 C6:.5 D6:.5 B5:.5 G5:.5 F5:.5",
]


def _market_bar(s, bar, chords, section, index):
    base = bar * 4
    halves = parse_bar_chords(chords, 4)
    for t, d, (root, ivs) in halves:
        bass = near(root, 40)
        if section == "B":
            # Walking quarters in the bridge.
            steps = [0, ivs[1], ivs[2], ivs[1]]
            for k in range(int(d)):
                s.add(base + t + k, 0.9, "pizz", bass + steps[k % 4], 0.9)
        else:
            s.add(base + t, 0.9, "pizz", bass, 1.0)
            if d >= 2:
                s.add(base + t + 2 if d > 2 else base + t + 1, 0.9, "pizz", bass + 7 if bass + 7 < 53 else bass - 5, 0.85)
        voicing = [near((root + iv) % 12, 55) for iv in ivs[:3]]
        offs = [1.0, 3.0] if d == 4 else [1.0]
        if section == "B":
            offs = [0.5 + k for k in range(int(d))]
        for o in offs:
            for v in voicing:
                s.add(base + t + o, 0.4 if section != "B" else 0.28, "accordion", v, 0.32 if section != "B" else 0.26)
        if section == "A2":
            # The rolling countermelody of the second A.
            arp = [near((root + iv) % 12, 60) for iv in ivs[:3]]
            arp = arp + [arp[0] + 12]
            pattern = [0, 1, 2, 3, 2, 1, 2, 1]
            for k in range(int(d * 2)):
                s.add(base + t + k * 0.5, 0.45, "mallet", arp[pattern[k % 8]], 0.32)
    # Drums.
    full = section in ("A2", "B", "A3", "T")
    for b in (0, 2):
        s.add(base + b, 0.2, "kick", 0, 0.9 if full else 0.7)
    if full:
        for b in (1, 3):
            s.add(base + b, 0.2, "clap", 0, 0.5 if section == "B" else 0.6)
    for k in range(8):
        s.add(base + k * 0.5, 0.1, "shaker", 0, 0.45 if k % 2 else 0.28)
    if section in ("A3", "T") and index % 2 == 1:
        s.add(base + 3.5, 0.2, "tambourine", 0, 0.5)
    if index == 0 and section in ("A2", "B", "A3"):
        s.add(base, 1.0, "triangle", 0, 0.3)
    if index == 7:
        for k in range(4):
            s.add(base + 3 + k * 0.25, 0.2, "clap", 0, 0.25 + 0.1 * k)


def market_score():
    s = Score(4, 120.0, seed=120)
    plan = [("A", A_CHORDS, A_MEL), ("A2", A_CHORDS, A2_MEL), ("B", B_CHORDS, B_MEL), ("A3", A_CHORDS, A2_MEL),
            ("T", T_CHORDS, T_MEL)]
    bar = 0
    for section, chords, mel in plan:
        if section == "A":
            s.melody(bar, mel, "mallet", 0.9)
        elif section == "A2":
            s.melody(bar, mel, "whistle", 0.5, legato=0.85)
        elif section == "B":
            s.melody(bar, mel, "whistle", 0.5, legato=0.9)
            s.melody(bar, mel, "mallet", 0.35, transpose=-12)
        elif section == "A3":
            s.melody(bar, mel, "mallet", 0.85)
            s.melody(bar, mel, "whistle", 0.35, legato=0.85)
        else:
            s.melody(bar, mel, "mallet", 0.85)
        for k, c in enumerate(chords):
            _market_bar(s, bar + k, c, section, k)
        bar += len(chords)
    s.bars = bar
    return s


# ----------------------------------------------------------------------------------------------
# The story waltz: G major, 92 beats a minute, 3/4; 28 bars (about 55 s): A B A' and a closing phrase.

IA_CHORDS = ["G", "Em", "C", "D", "G", "Bm", "C:2 D:1", "G"]
IB_CHORDS = ["C", "G", "Am", "D", "Em", "C", "Am:2 D:1", "G"]
IE_CHORDS = ["C", "D", "Em:2 D:1", "G"]

IA_MEL = [
    "B4:1 D5:1 G5:1",
    "F#5:1.5 E5:.5 B4:1",
    "C5:1 E5:1 G5:1",
    "F#5:2 A4:1",
    "B4:1 D5:1 G5:1",
    "A5:1.5 F#5:.5 D5:1",
    "E5:1 G5:.5 E5:.5 F#5:1",
    "G5:3",
]
IB_MEL = [
    "E5:1 G5:1 C6:1",
    "B5:1.5 A5:.5 G5:1",
    "C6:1 B5:.5 A5:.5 E5:1",
    "F#5:1 A5:1 D5:1",
    "E5:1 G5:1 B5:1",
    "C6:1.5 B5:.5 G5:1",
    "A5:1 C6:.5 B5:.5 A5:1",
    "G5:2 r:1",
]
IE_MEL = [
    "E5:1 D5:1 C5:1",
    "F#5:1 E5:1 D5:1",
    "G4:1 B4:1 A4:1",
    "G4:3",
]


def _story_bar(s, bar, chords, section, index):
    base = bar * 3
    for t, d, (root, ivs) in parse_bar_chords(chords, 3):
        s.add(base + t, d * 0.95, "softbass", near(root, 38), 0.8)
        pad = [near((root + iv) % 12, 55) for iv in ivs[:3]]
        for v in pad:
            s.add(base + t, d, "pad", v, 0.22 if section != "E" else 0.26)
        # The harp rolls up the chord in quavers.
        harp = [near(root, 43), near((root + ivs[2]) % 12, 50), near(root, 55), near((root + ivs[1]) % 12, 59),
                near((root + ivs[2]) % 12, 62), near((root + ivs[1]) % 12, 59)]
        for k in range(int(d * 2)):
            s.add(base + t + k * 0.5, 0.5, "harp", harp[k % 6], 0.34 if k else 0.42)
        if section == "A2":
            # Music-box chimes over the flute.
            tones = [near((root + iv) % 12, 79) for iv in ivs[:3]]
            for k in range(int(d)):
                if k or t == 0:
                    s.add(base + t + k + 0.5, 0.5, "musicbox", tones[(k + index) % 3], 0.22)


def story_score():
    s = Score(3, 92.0, seed=92)
    plan = [("A", IA_CHORDS, IA_MEL), ("B", IB_CHORDS, IB_MEL), ("A2", IA_CHORDS, IA_MEL), ("E", IE_CHORDS, IE_MEL)]
    bar = 0
    for section, chords, mel in plan:
        if section == "A2":
            s.melody(bar, mel, "flute", 0.42, legato=0.92)
        elif section == "B":
            s.melody(bar, mel, "musicbox", 0.7)
            s.melody(bar, mel, "flute", 0.2, transpose=-12, legato=0.92)
        else:
            s.melody(bar, mel, "musicbox", 0.75)
        for k, c in enumerate(chords):
            _story_bar(s, bar + k, c, section, k)
        bar += len(chords)
    s.bars = bar
    return s


# ----------------------------------------------------------------------------------------------
# Tracks and their parallel segments

MIX = {
    "mallet": 0.55, "whistle": 0.42, "flute": 0.45, "pizz": 0.75, "accordion": 0.7, "musicbox": 0.5, "harp": 0.7,
    "pad": 0.3, "softbass": 0.5, "kick": 0.75, "clap": 0.5, "shaker": 2.4, "tambourine": 0.35, "triangle": 0.2,
}
TRACKS = {
    "BGM_0": dict(score=market_score, bars_per_segment=3, room=0.55, damp=0.4, wet=0.16),
    "Intro": dict(score=story_score, bars_per_segment=2, room=0.85, damp=0.3, wet=0.42),
}


def segments(track):
    """How many parallel pieces `track` is rendered in."""
    track_def = TRACKS[track]
    bars = track_def["score"]().bars
    return (bars + track_def["bars_per_segment"] - 1) // track_def["bars_per_segment"]


def render_segment(track, index):
    """Renders the notes that start in segment `index`: returns (first sample, samples incl. the ringing tail)."""
    track_def = TRACKS[track]
    s = track_def["score"]()
    spb = 60.0 / s.bpm
    beats = track_def["bars_per_segment"] * s.bar
    b0, b1 = index * beats, (index + 1) * beats
    start = synth.count(SR, b0 * spb)
    length = synth.count(SR, (b1 - b0) * spb + TAIL)
    out = synth.zeros(length)
    for take_idx, (beat, dur, inst, m, vel) in enumerate(s.events):
        if not (b0 <= beat < b1):
            continue
        take = take_idx % TAKES.get(inst, 1) if inst in TAKES else 0
        sound = render_note(inst, m, dur * spb, take)
        synth.add_into(out, sound, synth.count(SR, beat * spb) - start, vel * MIX[inst])
    out = synth.reverb(out, SR, track_def["room"], track_def["damp"], track_def["wet"])
    return start, out


def track_length(track):
    return synth.count(SR, TRACKS[track]["score"]().seconds)


def assemble(track, parts):
    """Sums the segments with wrap-around (the tail of the last bar rings into the first) and sets the level."""
    n = track_length(track)
    out = synth.zeros(n)
    for start, data in parts:
        pos = start % n
        while data:
            room = n - pos
            synth.add_into(out, data[:room], pos)
            data = data[room:]
            pos = 0
    out = synth.dc_block(out, SR, 25.0)
    return synth.normalize(out, SR, LEVEL_DB, max_over=1.25)
