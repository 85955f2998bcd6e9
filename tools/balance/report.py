#!/usr/bin/env python3
"""Sums up the scripted player's runs (their --summary files) into the balance page's tables.

    python3 tools/balance/report.py run1.json run2.json run3.json > tables.md

For each milestone and each checkpoint of play (10 min, 1 h, 3 h, 10 h, 24 h) it gives the smallest and
largest figure over the runs: the income per minute over the stretch before the checkpoint and each
source's share of it, the hour away against an hour of play, and the milestone gaps (a milestone that
comes more than ten times faster than the one before it is marked: something ran away).
"""
import json
import sys

from player import CHECKPOINTS, SOURCES, fmt, hms

WINDOW = {600: 300}          # seconds before a checkpoint its income is averaged over (10 min elsewhere)
MILESTONES = [("second kiosk", "land 0 kiosk 2"), ("kiosk 3", "land 0 kiosk 3"), ("kiosk 4", "land 0 kiosk 4"),
              ("kiosk 5", "land 0 kiosk 5"), ("all six kiosks", "land 0 kiosk 6"),
              ("first land move", "land move 1"), ("second land move", "land move 2")]


def span(values, show):
    values = [v for v in values if v is not None]
    if not values:
        return "–"
    lo, hi = min(values), max(values)
    return show(lo) if show(lo) == show(hi) else f"{show(lo)} – {show(hi)}"


def at(samples, t):
    """The sample nearest to play time t (None when the run did not get there)."""
    if not samples or samples[-1][0] < t - 90:
        return None
    return min(samples, key=lambda s: abs(s[0] - t))


def window(run, t):
    """Gold per minute by source over the stretch before t, or None."""
    end, start = at(run["income"], t), at(run["income"], t - WINDOW.get(t, 600))
    if end is None or start is None or end[0] <= start[0]:
        return None
    minutes = (end[0] - start[0]) / 60.0
    return {k: (end[1][k] - start[1][k]) / minutes for k in SOURCES}


def hm(sec):
    return hms(sec)[:-3] if sec is not None else None


def main(paths):
    runs = [json.load(open(p, encoding="utf-8")) for p in paths]
    out = [f"Runs: {len(runs)} (seeds as given), played {span([r['simulated_seconds'] / 3600 for r in runs], lambda h: f'{h:.1f}')} h each; "
           f"commands the game refused: {span([r.get('refused', len(r['faults'])) for r in runs], str)}.", "",
           "| milestone | play time (min – max) | gap to the one before |", "|---|---|---|"]
    prev = None
    for name, key in MILESTONES:
        times = [r["marks"].get(key) for r in runs]
        gaps = [t - p if t is not None and p is not None else None for t, p in zip(times, prev)] if prev else []
        gap_text = span([g for g in gaps if g is not None], lambda s: hms(s)[:-3]) if prev else ""
        out.append(f"| {name} | {span(times, lambda s: hms(s)[:-3])}"
                   f"{'' if all(t is not None for t in times) else ' (not in every run)'} | {gap_text} |")
        prev = times
    out += ["", "| play time | income per minute | " + " | ".join(SOURCES) + " |", "|---|---|" + "---|" * len(SOURCES)]
    for t in CHECKPOINTS:
        rates = [window(r, t) for r in runs]
        totals = [sum(w.values()) if w else None for w in rates]
        shares = {k: [100.0 * w[k] / max(1.0, sum(w.values())) if w else None for w in rates] for k in SOURCES}
        label = hms(t)[:-3]
        out.append(f"| {label} | {span(totals, fmt)} | " +
                   " | ".join(span(shares[k], lambda v: f"{v:.0f} %") for k in SOURCES) + " |")
    aways = [a for r in runs for a in r.get("away", [])]
    if aways:
        out += ["", "| away after | yard level | an hour away paid (with the bonus) | an hour of play | ratio |", "|---|---|---|---|---|"]
        for t in sorted({round(a["at"] / 3600) for a in aways}):
            group = [a for a in aways if round(a["at"] / 3600) == t]
            out.append(f"| {t} h | {span([a['yard'] for a in group], str)} | {span([a['paid'] for a in group], fmt)} | "
                       f"{span([a['played_per_hour'] for a in group], fmt)} | "
                       f"{span([a['paid'] / max(1.0, a['played_per_hour']) for a in group], lambda v: f'{v:.2f}')} |")
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
