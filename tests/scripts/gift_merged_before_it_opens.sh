#!/usr/bin/env bash
# A gift opened by a tap and merged before its own opening timer runs out: the timer must not touch it.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# The script skips the tutorial of the new save; on 5 January the daily reward it then opens is due.
"$game" --headless --quiet --seed 1 --clock 2026-01-05T08:00:00 --data-dir "$data" \
  --script "$here/examples/gift_merged_before_it_opens.txt"
echo "gift_merged_before_it_opens: the merged gift's timer passed without harm"
