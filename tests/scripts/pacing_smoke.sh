#!/usr/bin/env bash
# The scripted balance player plays a few minutes through the automation window: kiosk 1 opens and gold comes in.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
python3 "$HERE/../../tools/balance/player.py" "$1" --minutes 4 --summary "$OUT/summary.json" > "$OUT/report.md"
python3 - "$OUT/summary.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
problems = []
if s["error"]:
    problems.append("the run stopped: " + s["error"])
if s["restarts"]:
    problems.append(f"the game had to be restarted {s['restarts']} time(s): {s['faults']}")
if s["kiosks_land0"]["1"] is None:
    problems.append("kiosk 1 never opened")
if s["earned"] <= 0:
    problems.append("no gold was earned")
if s["simulated_seconds"] < 4 * 60:
    problems.append(f"only {s['simulated_seconds']:.0f} s were played")
if problems:
    sys.exit("pacing smoke: " + "; ".join(problems))
print(f"kiosk 1 at {s['kiosks_land0']['1']:.0f} s, {s['earned']} gold earned in {s['simulated_seconds']:.0f} s")
PY
