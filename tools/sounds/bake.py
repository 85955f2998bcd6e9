#!/usr/bin/env python3
"""Bakes the game's sounds into <out>/Sounds: the 48 effects (SFX/<Name>.wav) and the two music tracks (BGM/<Name>.wav).

Everything is synthesised by the recipes beside this file (sfx.py, voice.py, music.py on synth.py), with fixed
seeds, so a bake is reproducible. A stamp holds the hash of those sources: an unchanged tree bakes nothing.

    bake.py --out resources            bake if anything changed
    bake.py --out resources --force    bake everything again
    bake.py --out resources --jobs 2   limit the worker processes
"""
import argparse
import array
import hashlib
import json
import os
import random
import sys
import time
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = ".bake-stamp"
LAYOUT = 1  # bumped when what is written changes shape, to force a fresh bake


def source_hash():
    h = hashlib.sha256(f"layout {LAYOUT}\n".encode())
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".py"):
            h.update(name.encode() + b"\0")
            with open(os.path.join(HERE, name), "rb") as f:
                h.update(f.read())
    return h.hexdigest()


def up_to_date(sounds, digest):
    try:
        with open(os.path.join(sounds, STAMP), encoding="utf-8") as f:
            stamp = json.load(f)
    except (OSError, ValueError):
        return False
    if stamp.get("hash") != digest:
        return False
    files = stamp.get("files") or []
    return bool(files) and all(os.path.isfile(os.path.join(sounds, p)) for p in files)


def write_wav(path, samples, rate):
    """16-bit mono PCM, written beside the target and renamed over it, so a broken bake leaves no half file."""
    pcm = array.array("h", [int(v * 32767.0 + (0.5 if v >= 0.0 else -0.5)) for v in samples])
    if sys.byteorder == "big":
        pcm.byteswap()
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())
    os.replace(tmp, path)


# ----------------------------------------------------------------------------------------------
# Work done in the worker processes


def _seeded(name):
    # Seeded by the name, never by Python's per-process string hash: the same bytes on every bake.
    return random.Random(zlib.crc32(name.encode()))


def bake_effect(name, sounds):
    import sfx
    import synth

    t = time.perf_counter()
    x = sfx.render(name, _seeded(name))
    write_wav(os.path.join(sounds, "SFX", name + ".wav"), x, sfx.SR)
    return "file", f"SFX/{name}.wav", len(x) / sfx.SR, synth.db(synth.peak(x)), time.perf_counter() - t


def bake_segment(track, index):
    import music

    start, data = music.render_segment(track, index)
    return "segment", track, start, array.array("f", data)


def bake_track(track, parts, sounds):
    import music
    import synth

    t = time.perf_counter()
    x = music.assemble(track, [(start, list(data)) for start, data in parts])
    write_wav(os.path.join(sounds, "BGM", track + ".wav"), x, music.SR)
    return "file", f"BGM/{track}.wav", len(x) / music.SR, synth.db(synth.peak(x)), time.perf_counter() - t


# ----------------------------------------------------------------------------------------------


class Serial:
    """Stands in for a process pool where none can be made (or one worker is asked for)."""

    class Done:
        def __init__(self, fn, args):
            self._fn, self._args = fn, args

        def result(self):
            return self._fn(*self._args)

    def submit(self, fn, *args):
        return Serial.Done(fn, args)

    def shutdown(self, wait=True):
        pass


def bake_all(sounds, jobs, log):
    sys.path.insert(0, HERE)
    import music
    import sfx

    for sub in ("SFX", "BGM"):
        os.makedirs(os.path.join(sounds, sub), exist_ok=True)

    pool = Serial()
    if jobs > 1:
        try:
            from concurrent.futures import ProcessPoolExecutor

            pool = ProcessPoolExecutor(max_workers=jobs)
        except (OSError, ImportError, NotImplementedError) as e:
            log(f"sounds: no process pool ({e}); baking in one process")

    tracks = list(music.TRACKS)
    pending_parts = {t: music.segments(t) for t in tracks}
    parts = {t: [] for t in tracks}
    # The music segments are the longest pieces: start them first.
    futures = [pool.submit(bake_segment, t, i) for t in tracks for i in range(pending_parts[t])]
    futures += [pool.submit(bake_effect, name, sounds) for name in sfx.NAMES]
    written = []
    try:
        if isinstance(pool, Serial):
            queue = list(futures)
            while queue:
                _collect(queue.pop(0).result(), parts, pending_parts, queue, pool, sounds, written, log)
        else:
            from concurrent.futures import FIRST_COMPLETED, wait

            live = set(futures)
            while live:
                done, live = wait(live, return_when=FIRST_COMPLETED)
                for f in done:
                    more = []
                    _collect(f.result(), parts, pending_parts, more, pool, sounds, written, log)
                    live.update(more)
    finally:
        pool.shutdown(wait=True)
    return written


def _collect(result, parts, pending, queue, pool, sounds, written, log):
    if result[0] == "segment":
        _, track, start, data = result
        parts[track].append((start, data))
        pending[track] -= 1
        if pending[track] == 0:
            # Every segment of the track is in: sum them up and write it (in a worker, beside the effects).
            queue.append(pool.submit(bake_track, track, parts.pop(track), sounds))
        return
    _, path, seconds, peak_db, took = result
    written.append(path)
    log(f"  {path:28s} {seconds:6.2f} s  peak {peak_db:5.1f} dBFS  ({took:.2f} s)")


def main(argv=None):
    ap = argparse.ArgumentParser(description="Synthesise the game's sound effects and music into <out>/Sounds.")
    ap.add_argument("--out", required=True, help="the resource root (its Sounds/ folder is written)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="worker processes (default: all cores)")
    ap.add_argument("--force", action="store_true", help="bake even if nothing changed")
    ap.add_argument("--verbose", action="store_true", help="list every file baked")
    args = ap.parse_args(argv)

    sounds = os.path.join(os.path.abspath(args.out), "Sounds")
    digest = source_hash()
    if not args.force and up_to_date(sounds, digest):
        print("sounds: up to date")
        return 0

    started = time.perf_counter()
    quiet = not args.verbose
    written = bake_all(sounds, max(1, args.jobs), (lambda *_: None) if quiet else print)
    written.sort()
    with open(os.path.join(sounds, STAMP + ".tmp"), "w", encoding="utf-8") as f:
        json.dump({"hash": digest, "files": written}, f, indent=1)
    os.replace(os.path.join(sounds, STAMP + ".tmp"), os.path.join(sounds, STAMP))
    print(f"sounds: baked {len(written)} files in {time.perf_counter() - started:.1f} s with {max(1, args.jobs)} workers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
