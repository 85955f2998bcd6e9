#!/usr/bin/env python3
"""Sums up the scripted player's runs (their --summary files) into the balance page's tables.

    python3 tools/balance/report.py run1.json run2.json run3.json > tables.md

For each milestone and each checkpoint of play (10 min, 1 h, 3 h, 10 h, 24 h, 48 h) it gives the
smallest and largest figure over the runs: the income per minute over the stretch before the checkpoint
and each source's share of it, the hour away against an hour of play, and the milestone gaps. Then the
targets checked over the whole of every run: the sales and ticket shares of every 10-minute stretch of
play from the tenth minute on (stretches holding the first ten minutes after a land move, a market
started afresh, are shown apart; those holding an hour away's payment are left out), the hours away, and whether any milestone came more than ten times faster than the one
before it (something ran away).
"""
import json
import sys

from player import CHECKPOINTS, SOURCES, fmt, hms

WINDOW = {600: 300}          # seconds before a checkpoint its income is averaged over (10 min elsewhere)
MILESTONES = [("second kiosk", "land 0 kiosk 2"), ("kiosk 3", "land 0 kiosk 3"), ("kiosk 4", "land 0 kiosk 4"),
              ("kiosk 5", "land 0 kiosk 5"), ("all six kiosks", "land 0 kiosk 6"),
              ("first land move", "land move 1"), ("second land move", "land move 2"),
              ("third land move", "land move 3")]
STRETCH = 600                # seconds of the stretches the shares are checked over
SALES_AT_LEAST, TICKETS_AT_MOST, AWAY_AT_LEAST, RUNAWAY = 0.5, 1 / 3, 0.2, 10.0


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


def stretches(run):
    """(end of stretch, shares by source) for every 10-minute stretch from the tenth minute on."""
    samples = run["income"]
    moves = sorted(t for k, t in run["marks"].items() if k.startswith("land move"))
    j = 0
    for end in samples:
        if end[0] < 600:
            continue
        while samples[j][0] < end[0] - STRETCH:
            j += 1
        start = samples[j]
        got = {k: end[1][k] - start[1][k] for k in SOURCES}
        total = sum(got.values())
        if end[0] - start[0] < STRETCH / 2 or total <= 0:
            continue
        if any(start[0] - 5 <= a["at"] <= end[0] + 5 for a in run.get("away", [])):
            continue            # an hour away's payment is judged against play below, not as a share of it
        fresh = any(start[0] < m + 600 and end[0] > m for m in moves)   # the first ten minutes of a land in it
        yield end[0], {k: v / total for k, v in got.items()}, fresh


def checks(runs):
    """The targets, over the whole of every run."""
    out = ["| check | target | measured (all runs) |", "|---|---|---|"]
    for fresh in (False, True):
        worst_sales = worst_tickets = None
        for r in runs:
            for t, share, f in stretches(r):
                if f != fresh:
                    continue
                if worst_sales is None or share["sales"] < worst_sales[1]:
                    worst_sales = (t, share["sales"])
                if worst_tickets is None or share["tickets"] > worst_tickets[1]:
                    worst_tickets = (t, share["tickets"])
        where = "stretches with the first ten minutes of a new land" if fresh else \
            "every other 10-minute stretch from the tenth minute on"
        if worst_sales:
            out.append(f"| sales share, {where} | at least {SALES_AT_LEAST:.0%} | lowest {worst_sales[1]:.0%} "
                       f"(at {hm(worst_sales[0])}) |")
            out.append(f"| tickets share, {where} | at most {TICKETS_AT_MOST:.0%} | highest {worst_tickets[1]:.0%} "
                       f"(at {hm(worst_tickets[0])}) |")
    aways = [a for r in runs for a in r.get("away", [])]
    if aways:
        low = min(aways, key=lambda a: a["paid"] / max(1.0, a["played_per_hour"]))
        out.append(f"| an hour away against an hour of play | at least {AWAY_AT_LEAST:g} | lowest "
                   f"{low['paid'] / max(1.0, low['played_per_hour']):.2f} (after {hm(low['at'])}, yard {low['yard']}) |")
    worst = None
    for r in runs:
        times = sorted(t for t in (r["marks"].get(k) for _, k in MILESTONES) if t is not None)
        gaps = [b - a for a, b in zip([0.0] + times, times)]
        for a, b in zip(gaps, gaps[1:]):
            if b > 0 and (worst is None or a / b > worst):
                worst = a / b
    if worst is not None:
        note = " (every gap longer than the one before)" if worst < 1 else ""
        out.append(f"| a milestone's gap against the one before it | at most {RUNAWAY:g} times shorter | "
                   f"the gap before / the gap after: at most {worst:.2f}{note} |")
    return out


def main(paths):
    runs = [json.load(open(p, encoding="utf-8")) for p in paths]
    out = [f"Runs: {len(runs)} (seeds as given), played {span([r['simulated_seconds'] / 3600 for r in runs], lambda h: f'{h:.1f}')} h each; "
           f"commands the game refused: {span([r.get('refused', len(r['faults'])) for r in runs], str)}.", "",
           "| milestone | play time (min – max) | gap to the one before |", "|---|---|---|"]
    prev = None
    milestones = [(n, k) for n, k in MILESTONES if k != "land move 3" or any(k in r["marks"] for r in runs)]
    for name, key in milestones:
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
    out += ["", *checks(runs)]
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
