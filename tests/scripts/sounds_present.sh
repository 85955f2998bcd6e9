#!/usr/bin/env bash
# Every effect and music track the game plays is baked: a readable mono 16-bit WAV of sensible length and level.
# Called with the game binary's path as $1, which this check does not need.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
py=/usr/bin/python3
[ -x "$py" ] || py=python3

exec "$py" - "$root/resources/Sounds" <<'EOF'
import array, math, os, sys, wave

sounds = sys.argv[1]
effects = """Grrrr Entrance LevelUp Coin WeaponShop ArmorShop BowShop KitchenShop PotionShop Merge Button Trash
Product CoinDrop HeroCrash NewProduct Build Hero_Angry_1 Hero_Angry_2 Hero_Angry_3 Hero_Angry_4 Hero_Buy_1
Hero_Buy_2 Hero_Buy_3 Hero_Buy_4 Hero_Buy_5 Hero_Entrance_1 Hero_Entrance_2 Hero_Entrance_3 Hero_Entrance_4
Hero_Entrance_5 Hero_Feeding_1 Hero_Feeding_2 Hero_Feeding_3 Hero_Go_1 Hero_Go_2 Hero_Go_3 Hero_Go_4 Hero_Grab_1
Hero_Grab_2 Hero_Grab_3 Hero_Grab_4 Hero_No_1 Hero_No_2 Hero_Win_1 Hero_Win_2 Hero_Win_3 BoxOpen""".split()
assert len(effects) == 48
# (file, shortest and longest length in seconds, allowed rates)
expected = [(f"SFX/{n}.wav", 0.04, 3.0, (22050, 44100)) for n in effects]
expected += [("BGM/BGM_0.wav", 60.0, 90.0, (22050, 44100)), ("BGM/Intro.wav", 20.0, 120.0, (22050, 44100))]

failures = []
levels = []
for rel, shortest, longest, rates in expected:
    path = os.path.join(sounds, rel)
    if not os.path.isfile(path):
        failures.append(f"{rel}: missing")
        continue
    try:
        with wave.open(path, "rb") as w:
            ch, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
            data = w.readframes(frames)
    except (wave.Error, EOFError, OSError) as e:
        failures.append(f"{rel}: not a readable WAV ({e})")
        continue
    if ch != 1 or width != 2 or rate not in rates:
        failures.append(f"{rel}: {ch} channels, {8 * width} bits, {rate} Hz (want mono 16-bit at {rates})")
        continue
    pcm = array.array("h", data)
    if sys.byteorder == "big":
        pcm.byteswap()
    seconds = len(pcm) / rate
    if not shortest <= seconds <= longest:
        failures.append(f"{rel}: {seconds:.2f} s long (want {shortest}-{longest} s)")
    peak = max((abs(v) for v in pcm), default=0) / 32768.0
    rms = math.sqrt(sum(v * v for v in pcm) / max(1, len(pcm))) / 32768.0
    clipped = sum(1 for v in pcm if v >= 32767 or v <= -32768)
    if peak < 0.1:
        failures.append(f"{rel}: too quiet (peak {peak:.3f})")
    if clipped > len(pcm) // 1000:
        failures.append(f"{rel}: {clipped} clipped samples")
    if rms > 0:
        levels.append((20 * math.log10(rms), rel))
    # Clean ends: no clip may start or stop on a loud sample (an audible click); the looping music may.
    if rel.startswith("SFX/") and pcm and max(abs(pcm[0]), abs(pcm[-1])) > 0.05 * 32768:
        failures.append(f"{rel}: starts or ends on a loud sample")

# Matched loudness: the effects sit within a band of one another.
fx = [(db, rel) for db, rel in levels if rel.startswith("SFX/")]
if fx and max(fx)[0] - min(fx)[0] > 12.0:
    loud, quiet = max(fx), min(fx)
    failures.append(f"effects differ too much in level: {loud[1]} {loud[0]:.1f} dB vs {quiet[1]} {quiet[0]:.1f} dB")

for f in failures:
    print("FAIL", f)
print(f"sounds: {len(failures)} problem(s)" if failures else f"sounds: all {len(expected)} files present and valid")
sys.exit(1 if failures else 0)
EOF
