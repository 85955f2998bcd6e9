"""Signal building blocks of the sound baker: oscillators, envelopes, filters, mixing and levels on float lists."""
import math

TAU = 2.0 * math.pi


def count(sr, seconds):
    """Number of samples in `seconds` at rate `sr`."""
    return max(0, int(round(sr * seconds)))


def zeros(n):
    return [0.0] * n


def add_into(dst, src, offset=0, gain=1.0):
    """Adds src × gain into dst from `offset` on; whatever falls outside dst is dropped."""
    if offset < 0:
        src = src[-offset:]
        offset = 0
    n = min(len(src), len(dst) - offset)
    if n <= 0:
        return
    end = offset + n
    if gain == 1.0:
        dst[offset:end] = [a + b for a, b in zip(dst[offset:end], src)]
    else:
        dst[offset:end] = [a + b * gain for a, b in zip(dst[offset:end], src)]


def scale(x, gain):
    return [v * gain for v in x]


def mul(x, env):
    """Sample-by-sample product (an envelope applied to a signal); the result has the shorter length."""
    return [a * b for a, b in zip(x, env)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


# ----------------------------------------------------------------------------------------------
# Envelopes


def env_points(points, n, sr):
    """Piecewise-linear envelope through (seconds, value) points; flat before the first and after the last."""
    out = [0.0] * n
    if not points:
        return out
    pts = sorted(points)
    done = 0
    for k, (t, v) in enumerate(pts):
        ik = min(n, count(sr, t))
        if k == 0:
            for j in range(ik):
                out[j] = v
        else:
            tp, vp = pts[k - 1]
            ip = count(sr, tp)
            span = count(sr, t) - ip
            if span > 0:
                step = (v - vp) / span
                for j in range(min(ip, n), ik):
                    out[j] = vp + step * (j - ip)
        done = max(done, ik)
    last = pts[-1][1]
    for j in range(done, n):
        out[j] = last
    return out


def env_exp(n, sr, decay, attack=0.002):
    """A short linear attack, then e^(−t/decay)."""
    out = [0.0] * n
    na = max(1, count(sr, attack))
    k = math.exp(-1.0 / (decay * sr))
    v = 1.0
    for i in range(n):
        if i < na:
            out[i] = i / na
        else:
            out[i] = v
            v *= k
    return out


def env_adsr(n, sr, a, d, s, r, gate):
    """Attack-decay-sustain-release; the release starts `gate` seconds in."""
    out = [0.0] * n
    na, nd, ng, nr = count(sr, a), count(sr, d), count(sr, gate), max(1, count(sr, r))
    level = held = 0.0
    for i in range(n):
        if i < ng:
            if i < na:
                level = (i + 1) / max(1, na)
            elif i < na + nd:
                level = 1.0 - (1.0 - s) * (i - na) / max(1, nd)
            else:
                level = s
            out[i] = level
            held = level
        else:
            j = i - ng
            if j >= nr:
                break
            out[i] = held * (1.0 - j / nr) if ng > 0 else 0.0
    return out


def fade(x, sr, fade_in=0.002, fade_out=0.01):
    """Short ramps at both ends so no clip starts or stops with a click."""
    n = len(x)
    ni, no = min(n, count(sr, fade_in)), min(n, count(sr, fade_out))
    for i in range(ni):
        x[i] *= i / ni
    for i in range(no):
        x[n - 1 - i] *= i / no
    return x


# ----------------------------------------------------------------------------------------------
# Oscillators


def sine(freq, n, sr, phase=0.0):
    w = TAU * freq / sr
    return [math.sin(phase + w * i) for i in range(n)]


def osc(freqs, sr, shape="sine", phase=0.0):
    """An oscillator following a per-sample frequency list; shapes sine, tri, saw (naive), square."""
    out = [0.0] * len(freqs)
    ph = phase
    inv = 1.0 / sr
    if shape == "sine":
        for i, f in enumerate(freqs):
            out[i] = math.sin(TAU * ph)
            ph += f * inv
            if ph >= 1.0:
                ph -= 1.0
    elif shape == "tri":
        for i, f in enumerate(freqs):
            out[i] = 4.0 * abs(ph - 0.5) - 1.0
            ph += f * inv
            if ph >= 1.0:
                ph -= 1.0
    elif shape == "saw":
        for i, f in enumerate(freqs):
            out[i] = 2.0 * ph - 1.0
            ph += f * inv
            if ph >= 1.0:
                ph -= 1.0
    else:
        for i, f in enumerate(freqs):
            out[i] = 1.0 if ph < 0.5 else -1.0
            ph += f * inv
            if ph >= 1.0:
                ph -= 1.0
    return out


def glide(f0, f1, n, curve="exp"):
    """A per-sample frequency list from f0 to f1 (exponential, i.e. even in pitch, by default)."""
    if n <= 1:
        return [f0] * n
    if curve == "exp":
        k = (f1 / f0) ** (1.0 / (n - 1))
        out = [0.0] * n
        f = f0
        for i in range(n):
            out[i] = f
            f *= k
        return out
    step = (f1 - f0) / (n - 1)
    return [f0 + step * i for i in range(n)]


def table(harmonics, size=2048):
    """One period of a wave from (harmonic number, amplitude) pairs, for table oscillators."""
    out = [0.0] * size
    for h, a in harmonics:
        w = TAU * h / size
        for i in range(size):
            out[i] += a * math.sin(w * i)
    peak = max(1e-9, max(abs(v) for v in out))
    return [v / peak for v in out]


def table_osc(tab, freq, n, sr, phase=0.0, vibrato=(0.0, 0.0)):
    """Reads a wave table at `freq` Hz, with an optional (rate Hz, depth semitones) vibrato."""
    size = len(tab)
    out = [0.0] * n
    ph = phase * size
    rate, depth = vibrato
    if depth == 0.0:
        inc = freq * size / sr
        for i in range(n):
            out[i] = tab[int(ph)]
            ph += inc
            if ph >= size:
                ph -= size
        return out
    base = freq * size / sr
    dw = TAU * rate / sr
    k = depth / 12.0 * math.log(2.0)
    block = 32
    inc = base
    for i in range(n):
        if i % block == 0:
            inc = base * math.exp(k * math.sin(dw * i))
        out[i] = tab[int(ph)]
        ph += inc
        if ph >= size:
            ph -= size
    return out


def partial(freq, amp, decay, n, sr, phase=0.0):
    """A damped sine amp·e^(−t/decay)·sin(2πft + phase): one mode of a struck bar, bell or string."""
    out = [0.0] * n
    if n == 0 or freq >= sr * 0.48:
        return out
    w = TAU * freq / sr
    r = math.exp(-1.0 / (decay * sr))
    k1 = 2.0 * r * math.cos(w)
    k2 = -r * r
    y2 = amp * math.sin(phase)
    y1 = amp * r * math.sin(phase + w)
    out[0] = y2
    if n > 1:
        out[1] = y1
    for i in range(2, n):
        y = k1 * y1 + k2 * y2
        out[i] = y
        y2 = y1
        y1 = y
    return out


def modes(mode_list, n, sr):
    """Sum of damped sines from (freq, amp, decay) triples."""
    out = [0.0] * n
    for f, a, d in mode_list:
        add_into(out, partial(f, a, d, n, sr))
    return out


def noise(n, rng):
    u = rng.random
    return [2.0 * u() - 1.0 for _ in range(n)]


def pluck(freq, n, sr, rng, decay=0.996, bright=0.5):
    """A plucked string (Karplus–Strong): a noise burst circulating in a delay line of one period."""
    period = max(2, int(round(sr / freq)))
    line = [2.0 * rng.random() - 1.0 for _ in range(period)]
    # A duller pick for lower `bright`: smooth the initial burst.
    s = 1.0 - bright
    prev = 0.0
    for i in range(period):
        prev = prev * s + line[i] * (1.0 - s)
        line[i] = prev
    mean = sum(line) / period
    line = [v - mean for v in line]
    out = [0.0] * n
    idx = 0
    last = line[-1]
    for i in range(n):
        cur = line[idx]
        out[i] = cur
        line[idx] = decay * 0.5 * (cur + last)
        last = cur
        idx += 1
        if idx == period:
            idx = 0
    return out


# ----------------------------------------------------------------------------------------------
# Filters


def lowpass1(x, fc, sr):
    a = 1.0 - math.exp(-TAU * fc / sr)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def highpass1(x, fc, sr):
    a = math.exp(-TAU * fc / sr)
    out = [0.0] * len(x)
    px = py = 0.0
    for i, v in enumerate(x):
        py = a * (py + v - px)
        px = v
        out[i] = py
    return out


def svf(x, cutoff, sr, q=0.707, mode="low"):
    """State-variable filter (trapezoidal, stable at any cutoff); `cutoff` is a number or a per-sample list."""
    n = len(x)
    out = [0.0] * n
    k = 1.0 / q
    ic1 = ic2 = 0.0
    varying = isinstance(cutoff, list)
    block = 16
    a1 = a2 = a3 = 0.0

    def coeffs(fc):
        g = math.tan(math.pi * min(fc, sr * 0.49) / sr)
        c1 = 1.0 / (1.0 + g * (g + k))
        return c1, g * c1, g * g * c1

    if not varying:
        a1, a2, a3 = coeffs(cutoff)
    for i in range(n):
        if varying and i % block == 0:
            a1, a2, a3 = coeffs(cutoff[i])
        v0 = x[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "low":
            out[i] = v2
        elif mode == "band":
            out[i] = v1 * k
        else:
            out[i] = v0 - k * v1 - v2
    return out


def bandpass(x, fc, sr, q=2.0):
    return svf(x, fc, sr, q, "band")


def saturate(x, drive=2.0):
    norm = 1.0 / math.tanh(drive)
    return [math.tanh(v * drive) * norm for v in x]


def reverb(x, sr, room=0.8, damp=0.35, wet=0.25, tail=0.0):
    """A small Schroeder room (four damped combs, two all-passes); linear, so parts may be reverbed apart and summed."""
    n = len(x) + count(sr, tail)
    src = x + [0.0] * (n - len(x))
    ratio = sr / 44100.0
    comb_len = [max(8, int(l * ratio)) for l in (1557, 1617, 1491, 1422)]
    ap_len = [max(4, int(l * ratio)) for l in (556, 441)]
    fb = 0.70 + 0.28 * room
    wet_sig = [0.0] * n
    for L in comb_len:
        buf = [0.0] * L
        j = 0
        store = 0.0
        d1 = damp
        d2 = 1.0 - damp
        for i in range(n):
            o = buf[j]
            store = o * d2 + store * d1
            buf[j] = src[i] + store * fb
            wet_sig[i] += o
            j += 1
            if j == L:
                j = 0
    for L in ap_len:
        buf = [0.0] * L
        j = 0
        for i in range(n):
            b = buf[j]
            v = wet_sig[i]
            buf[j] = v + b * 0.5
            wet_sig[i] = b - v
            j += 1
            if j == L:
                j = 0
    g = wet * 0.25
    return [a + b * g for a, b in zip(src, wet_sig)]


def finish_tail(x, sr, floor_db=-54.0, min_fade=0.03, max_fade=0.15):
    """Cuts the silence after the last audible sample and eases the end out, so a ring never stops with a click."""
    pk = peak(x)
    if pk <= 0.0:
        return x
    floor = pk * 10.0 ** (floor_db / 20.0)
    end = len(x)
    while end > 1 and abs(x[end - 1]) < floor:
        end -= 1
    end = min(len(x), end + count(sr, 0.01))
    x = x[:end]
    nf = min(end, max(count(sr, min_fade), min(count(sr, max_fade), end // 5)))
    for i in range(nf):
        x[end - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / nf)
    ni = min(end, count(sr, 0.001))
    for i in range(ni):
        x[i] *= i / ni
    return x


def dc_block(x, sr, fc=20.0):
    return highpass1(x, fc, sr)


# ----------------------------------------------------------------------------------------------
# Levels


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def active_rms(x, sr, window=0.01, floor_db=-30.0):
    """RMS over the windows that are within `floor_db` of the loudest one: the level while the sound sounds."""
    w = max(1, count(sr, window))
    frames = []
    for i in range(0, len(x), w):
        seg = x[i:i + w]
        frames.append(sum(v * v for v in seg) / len(seg))
    if not frames:
        return 0.0
    top = max(frames)
    if top <= 0.0:
        return 0.0
    floor = top * 10.0 ** (floor_db / 10.0)
    loud = [f for f in frames if f >= floor]
    return math.sqrt(sum(loud) / len(loud))


def soft_limit(v, knee=0.6, ceiling=0.95):
    a = abs(v)
    if a <= knee:
        return v
    span = ceiling - knee
    out = knee + span * math.tanh((a - knee) / span)
    return out if v > 0 else -out


def normalize(x, sr, target_db, max_over=1.6):
    """Scales to `target_db` of active RMS; peaks above the knee are rounded off by a soft limiter, and the
    gain is capped so that peaks are never driven more than `max_over` past full scale into it."""
    rms = active_rms(x, sr)
    pk = peak(x)
    if rms <= 0.0 or pk <= 0.0:
        return x
    gain = 10.0 ** (target_db / 20.0) / rms
    gain = min(gain, max_over / pk)
    return [soft_limit(v * gain) for v in x]


def db(v):
    return 20.0 * math.log10(max(v, 1e-12))
