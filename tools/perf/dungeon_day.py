#!/usr/bin/env python3
"""A day of a six-kiosk market left to run by itself, headless at the longest frame, and what the dungeon
does with it: how long cards take to shrink away, how many heroes and cards stay inside, and how much
memory the game holds (standard library only).

    python3 tools/perf/dungeon_day.py build/quorvandell                      # 24 h at 0.25 s, a dump every 0.5 s
    python3 tools/perf/dungeon_day.py build/quorvandell --hours 2 --sample 5 --json /tmp/day.json

The market: a new save with all six kiosks open and two level-1 products on each counter, started on a
1 January clock (no daily reward over it), driven through `--script -` with `wait` and `dump`.

Figures, per game hour and for the whole run:
- the longest time a card stayed in `Exiting`: from the start of the frame it began shrinking (its dump
  `stateTime`) to the first dump that no longer lists it; a card never seen shrinking took less than one
  sample interval. Bar: 1 s.
- heroes inside the dungeon (the ids on its cards) and cards alive, largest in each hour. Bar: bounded,
  read as the last hour's largest count within 1.5 times the first hour's.
- resident memory of the game (VmRSS) at the end of each hour. Bar: 24 h (the last hour) within 20 % of 1 h.
- the wall time of a frame (the dumps apart) and of the whole hour, to see frames grow dearer.

Exit code 0 when every bar holds, 1 when one fails."""
import argparse
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "automation"))
from drive import Game, seed_save  # noqa: E402

CLOCK = "2024-01-01T09:00:00"
EXIT_BAR = 1.0            # seconds a card may take to shrink away
MEMORY_BAR = 0.20         # growth of resident memory from the first hour to the last
BOUNDED = 1.5             # the last hour's largest count against the first hour's


def rss_kb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def card_key(card):
    # Hero ids are never reused in a run; the first hero to join has the smallest id of its card.
    return min(card["heroes"]) if card["heroes"] else None


def run(args):
    with tempfile.TemporaryDirectory(prefix="qv_dungeon_day_") as data:
        seed_save(args.game, data, CLOCK, open_kiosks=6, on_sale=2)
        game = Game(args.game, data, seed=args.seed, options=("--clock", CLOCK, "--step", str(args.step)))
        # Dumps go to memory when it can: 170,000 of them are written in a day.
        shm = "/dev/shm" if os.path.isdir("/dev/shm") else data
        game.dump_path = os.path.join(shm, f"qv_dungeon_day_{os.getpid()}.json")
        try:
            return measure(game, args)
        finally:
            game.close()
            if os.path.exists(game.dump_path):
                os.remove(game.dump_path)


def measure(game, args):
    hours = []
    exiting = {}          # card key -> start of its shrink (game seconds)
    longest_exit = 0.0    # the longest finished or running shrink
    alive = set()         # the cards of the last dump
    finished = 0          # cards that left the list
    t = 0.0
    end = args.hours * 3600
    frames_per_sample = round(args.sample / args.step)
    sample = frames_per_sample * args.step
    hour = {"cards": 0, "heroes": 0, "exit": 0.0, "done": 0}
    wall = time.monotonic()
    stepping = 0.0  # wall seconds of the frames alone, without the dumps
    frame0 = 0
    while t < end - 1e-9:
        before = time.monotonic()
        game.do(f"frames {frames_per_sample}")
        stepping += time.monotonic() - before
        t += sample
        state = game.dump()
        now = state["time"]
        seen = set()
        inside = 0
        cards = {card_key(c) for c in state["cards"] if c["heroes"]}
        hour["done"] += len(alive - cards)
        finished += len(alive - cards)
        alive = cards
        for card in state["cards"]:
            inside += len(card["heroes"])
            if card["state"] != "Exiting":
                continue
            key = card_key(card)
            seen.add(key)
            exiting.setdefault(key, now - card.get("stateTime", 0))  # older builds: from the first sight
        for key in [k for k in exiting if k not in seen]:
            took = now - exiting.pop(key)
            hour["exit"] = max(hour["exit"], took)
            longest_exit = max(longest_exit, took)
        for start in exiting.values():  # still shrinking: at least this long
            hour["exit"] = max(hour["exit"], now - start)
            longest_exit = max(longest_exit, now - start)
        hour["cards"] = max(hour["cards"], len(state["cards"]))
        hour["heroes"] = max(hour["heroes"], inside)
        if t >= 3600 * (len(hours) + 1) - 1e-9 or t >= end - 1e-9:
            spent = time.monotonic() - wall
            frames = state["frame"] - frame0
            hour.update(hour=len(hours) + 1, rss_mb=rss_kb(game.proc.pid) / 1024, wall_s=spent,
                        ms_per_frame=1000 * stepping / max(frames, 1), street=len(state["heroes"]) - inside)
            hours.append(hour)
            print(f"hour {hour['hour']:2d}: cards ≤ {hour['cards']:3d}, heroes inside ≤ {hour['heroes']:4d}, "
                  f"{hour['done']:4d} cards done, longest shrink {hour['exit']:.2f} s, {hour['rss_mb']:.1f} MB, "
                  f"{hour['ms_per_frame']:.3f} ms a frame, {hour['wall_s']:.0f} s with the dumps", flush=True)
            hour = {"cards": 0, "heroes": 0, "exit": 0.0, "done": 0}
            wall = time.monotonic()
            stepping = 0.0
            frame0 = state["frame"]
    # A shrink no dump saw lasted less than one sample interval.
    bound = max(longest_exit, sample)
    first, last = hours[0], hours[-1]
    checks = {
        "exit": bound <= EXIT_BAR,
        "heroes": last["heroes"] <= max(first["heroes"], 4) * BOUNDED,
        "cards": last["cards"] <= max(first["cards"], 1) * BOUNDED,
        "memory": last["rss_mb"] <= first["rss_mb"] * (1 + MEMORY_BAR),
    }
    summary = {"hours": args.hours, "step": args.step, "sample": sample, "seed": args.seed,
               "cards_done": finished, "still_exiting": len(exiting), "longest_exit_s": bound,
               "rss_mb_first_hour": first["rss_mb"], "rss_mb_last_hour": last["rss_mb"],
               "checks": checks, "per_hour": hours}
    print(f"{finished} expeditions ended; {len(exiting)} cards still shrinking at the end")
    print(f"longest in Exiting: {bound:.2f} s (bar {EXIT_BAR} s; a dump every {sample} s)")
    print(f"heroes inside the dungeon, largest: first hour {first['heroes']}, last hour {last['heroes']}; "
          f"cards alive: {first['cards']}, {last['cards']}")
    print(f"resident memory: {first['rss_mb']:.1f} MB after hour 1, {last['rss_mb']:.1f} MB after hour "
          f"{last['hour']} ({100 * (last['rss_mb'] / first['rss_mb'] - 1):+.1f} %, bar {100 * MEMORY_BAR:.0f} %)")
    print("bars: " + ", ".join(f"{name} {'ok' if good else 'FAILED'}" for name, good in checks.items()))
    return summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("game", help="the game binary (build/quorvandell)")
    parser.add_argument("--hours", type=float, default=24, help="game hours to run (default 24)")
    parser.add_argument("--step", type=float, default=0.25, help="the headless frame step (default 0.25 s)")
    parser.add_argument("--sample", type=float, default=0.5, help="game seconds between dumps (default 0.5)")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--json", help="write the figures here")
    args = parser.parse_args()
    summary = run(args)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(summary, f, indent=2)
    return 0 if all(summary["checks"].values()) else 1


if __name__ == "__main__":
    sys.exit(main())
