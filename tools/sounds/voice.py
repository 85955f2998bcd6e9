"""The heroes' little voice: a buzzing glottal source through three cascaded formant resonators, spoken in
wordless syllables ("hiya", "whoa", "nom nom") with a pitch contour per line."""
import math

import synth

# One small character: a higher voice and a shorter vocal tract than an adult's.
BASE_F0 = 330.0
TRACT = 1.28

# Formant frequencies (Hz, adult reference) and bandwidths; scaled by TRACT when spoken.
PHONES = {
    "a": ((780, 1200, 2500), (90, 100, 140)),
    "A": ((660, 1700, 2400), (90, 100, 140)),  # as in "cat"
    "e": ((500, 1850, 2550), (70, 100, 140)),
    "E": ((520, 1450, 2450), (80, 100, 140)),  # the neutral vowel
    "i": ((300, 2300, 3000), (60, 100, 150)),
    "o": ((520, 860, 2450), (80, 90, 140)),
    "u": ((330, 820, 2300), (60, 90, 140)),
    "y": ((280, 2250, 2950), (60, 100, 150)),
    "w": ((300, 700, 2250), (60, 90, 140)),
    "l": ((360, 1250, 2700), (70, 120, 160)),
    "r": ((460, 1250, 1650), (80, 120, 160)),
    "m": ((260, 1000, 2200), (60, 300, 400)),
    "n": ((260, 1500, 2500), (60, 300, 400)),
}
# How each phone is sounded: voicing, breath noise, loudness.
KIND = {
    "h": (0.0, 1.0, 0.9),
    "s": (0.0, 1.0, 0.7),
    "m": (1.0, 0.0, 0.45),
    "n": (1.0, 0.0, 0.45),
    "l": (1.0, 0.0, 0.75),
    "r": (1.0, 0.05, 0.75),
    "w": (1.0, 0.0, 0.7),
    "y": (1.0, 0.0, 0.7),
}
STOPS = {"p": 900.0, "t": 4200.0, "k": 2000.0, "g": 1800.0, "d": 3800.0, "b": 800.0}


def _glottal_table(size=2048, harmonics=26):
    # A saw-like pulse with a slightly faster roll-off than 1/k: bright enough to show the formants.
    return synth.table([(k, 1.0 / k ** 1.15) for k in range(1, harmonics + 1)], size)


_TABLE = _glottal_table()


def _resonator(freq, bw, sr):
    r = math.exp(-math.pi * bw / sr)
    c = 2.0 * r * math.cos(synth.TAU * freq / sr)
    d = -r * r
    # Unity gain at DC, so the cascade keeps the vowel's natural balance of formants.
    return 1.0 - c - d, c, d


def parse(text):
    """ "h.04 e.09 l.05 o.20" → [(phone, seconds), ...]."""
    out = []
    for tok in text.split():
        ph, _, dur = tok.partition(".")
        out.append((ph, float("0." + dur)))
    return out


def speak(text, pitch, sr, rng, amp=None, vibrato=(5.5, 0.0), jitter=0.0, tremolo=(0.0, 0.0),
          breath=0.06, f0=BASE_F0, tract=TRACT, tail=0.06):
    """Speaks a line of phones.

    pitch: (fraction of the line, semitones from the voice's base) points; amp: (fraction, gain) points;
    vibrato: (Hz, semitones); jitter: random pitch wobble in semitones (rough, angry voices);
    tremolo: (Hz, depth 0..1) loudness flutter (a rolled "rr", a sob)."""
    phones = parse(text)
    total = sum(d for _, d in phones)
    n = synth.count(sr, total + tail)
    block = 64
    nb = n // block + 2

    # Per-block targets: formants, voicing, breath and loudness of the phone under each block.
    targets = []
    bursts = []
    t = 0.0
    for idx, (ph, d) in enumerate(phones):
        if ph in STOPS:
            # Closure (silence), then a noise burst into the next phone's vowel.
            nxt = next((p for p, _ in phones[idx + 1:] if p in PHONES), "E")
            targets.append((t, t + d, PHONES[nxt], 0.0, 0.0, 0.0))
            bursts.append((t + d - 0.012, STOPS[ph]))
        elif ph in ("h", "s"):
            nxt = next((p for p, _ in phones[idx + 1:] if p in PHONES), "E")
            form = PHONES[nxt] if ph == "h" else ((2600, 5200, 7000), (600, 900, 1200))
            v, b, a = KIND[ph]
            targets.append((t, t + d, form, v, b, a))
        else:
            v, b, a = KIND.get(ph, (1.0, 0.0, 1.0))
            targets.append((t, t + d, PHONES[ph], v, b, a))
        t += d

    def target_at(sec):
        for tr in targets:
            if sec < tr[1]:
                return tr
        return targets[-1][:3] + (0.0, 0.0, 0.0)

    pitch_env = synth.env_points([(p * total, s) for p, s in pitch], nb, sr / block)
    amp_env = synth.env_points([(p * total, g) for p, g in (amp or [(0, 1), (1, 1)])], nb, sr / block)

    out = [0.0] * n
    ph = rng.random()
    size = len(_TABLE)
    tab = _TABLE
    u = rng.random
    # Smoothed state: formants glide between phones instead of jumping (coarticulation).
    cur_f = list(PHONES[phones[0][0]][0]) if phones[0][0] in PHONES else [500.0, 1500.0, 2500.0]
    cur_b = [80.0, 100.0, 140.0]
    cur_v = cur_n = cur_a = 0.0
    glide = 1.0 - math.exp(-block / (0.018 * sr))
    level_glide = 1.0 - math.exp(-block / (0.012 * sr))
    y1 = y2 = z1 = z2 = w1 = w2 = v1 = v2 = 0.0
    # A fixed fourth formant gives the small voice its presence.
    g4, c4, d4 = _resonator(3500.0 * tract, 300.0, sr)
    inc = 0.0
    r1 = r2 = r3 = (0.0, 0.0, 0.0)
    vib_rate, vib_depth = vibrato
    trem_rate, trem_depth = tremolo
    wobble = 0.0
    for i in range(n):
        if i % block == 0:
            b = i // block
            sec = i / sr
            _, _, (forms, bws), v, br, a = target_at(sec)
            for k in range(3):
                cur_f[k] += (forms[k] * tract - cur_f[k]) * glide
                cur_b[k] += (bws[k] - cur_b[k]) * glide
            cur_v += (v - cur_v) * level_glide
            cur_n += (br - cur_n) * level_glide
            cur_a += (a - cur_a) * level_glide
            wobble += (u() - 0.5) * jitter * 0.6 - wobble * 0.2
            semis = pitch_env[b] + vib_depth * math.sin(synth.TAU * vib_rate * sec) + wobble
            inc = f0 * 2.0 ** (semis / 12.0) * size / sr
            r1 = _resonator(cur_f[0], cur_b[0], sr)
            r2 = _resonator(cur_f[1], cur_b[1], sr)
            r3 = _resonator(cur_f[2], cur_b[2], sr)
            gain = cur_a * amp_env[b]
            if trem_depth:
                gain *= 1.0 - trem_depth * (0.5 + 0.5 * math.sin(synth.TAU * trem_rate * sec))
            voiced = cur_v
            noisy = cur_n + breath * cur_v
        ph += inc
        if ph >= size:
            ph -= size
        x = tab[int(ph)] * voiced + (u() - 0.5) * noisy
        g1, c1, d1 = r1
        y = g1 * x + c1 * y1 + d1 * y2
        y2 = y1
        y1 = y
        g2, c2, d2 = r2
        z = g2 * y + c2 * z1 + d2 * z2
        z2 = z1
        z1 = z
        g3, c3, d3 = r3
        w = g3 * z + c3 * w1 + d3 * w2
        w2 = w1
        w1 = w
        q = g4 * w + c4 * v1 + d4 * v2
        v2 = v1
        v1 = q
        out[i] = (w + 0.7 * q) * gain

    # The cascade is dark; a gentle lift above the first formant makes the voice clear.
    bright = synth.highpass1(out, 900.0, sr)
    out = [a + 1.6 * b for a, b in zip(out, bright)]

    # Soft onset and a short decay after the last phone, as a breath starts and ends.
    shape = synth.env_points([(0, 0.0), (0.025, 1.0), (max(0.03, total - 0.01), 1.0), (total + 0.05, 0.0)], n, sr)
    out = synth.mul(out, shape)
    for start, fc in bursts:
        nb_ = synth.count(sr, 0.018)
        burst = synth.bandpass(synth.noise(nb_, rng), fc, sr, 1.2)
        env = synth.env_exp(nb_, sr, 0.005, attack=0.001)
        synth.add_into(out, synth.mul(burst, env), synth.count(sr, max(0.0, start)), 0.5)
    return synth.dc_block(out, sr, 60.0)
