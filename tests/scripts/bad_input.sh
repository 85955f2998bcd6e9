#!/usr/bin/env bash
# Bad command lines and script lines: each is refused with exit code 2 and a message that names what is wrong;
# good but unusual input (a byte order mark, CRLF line ends) still runs.
set -uo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
FAILS=0

# expect CODE MESSAGE ARGS...: runs the game headless on a fresh save and checks the exit code and stderr.
expect() {
  local code="$1" message="$2"
  shift 2
  rm -rf "$WORK/data"
  "$GAME" --headless --quiet --data-dir "$WORK/data" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
  local got=$?
  # An empty MESSAGE asks for no particular text (a good run may write nothing at all).
  if [ "$got" != "$code" ] || { [ -n "$message" ] && ! grep -qF -- "$message" "$WORK/err"; }; then
    echo "FAIL: $* -> exit $got (want $code), stderr:"; sed 's/^/    /' "$WORK/err" | head -5
    echo "    wanted: $message"
    FAILS=$((FAILS + 1))
  fi
  if LC_ALL=C grep -qP '[\x00-\x08\x0b-\x1f]' "$WORK/err"; then
    echo "FAIL: $* -> a raw control byte in the message"; FAILS=$((FAILS + 1))
  fi
}
# script NAME TEXT: writes a script file (printf escapes allowed).
script() { printf "$2" >"$WORK/$1"; }

# The command line.
expect 2 "--frames: expected a whole number of frames from 1 to 600000000, got 'x'" --frames x
expect 2 "--frames: expected a whole number" --frames 1.5
expect 2 "--frames: expected a whole number" --frames 0
expect 2 "--frames: expected a whole number" --frames 1e19
expect 2 "--seconds: expected a plain decimal number of seconds from 0 to 10000000, got 'nan'" --seconds nan
expect 2 "--seconds: expected a plain decimal" --seconds 1e308
expect 2 "--seconds: expected a plain decimal" --seconds inf
expect 2 "--seconds: expected a plain decimal" --seconds=-1
expect 2 "--step: expected a plain decimal number of seconds per frame from 0.016 (1/60) to 0.25, got '0.5'" --step 0.5
expect 2 "--step: expected a plain decimal number of seconds per frame" --step 0.01
expect 2 "--step: expected a plain decimal number of seconds per frame" --step 1/60
expect 2 "--step: expected a plain decimal number of seconds per frame" --step 2.5e-1
expect 2 "--step: expected a plain decimal number of seconds per frame" --step nan
expect 2 "--step: expected a plain decimal number of seconds per frame" --step=-0.25
expect 2 "--seed: expected a whole number" --seed 0x10
expect 2 "--clock: expected a real date and time YYYY-MM-DDTHH:MM:SS of the years 1 to 9999, got '2026-02-31T10:00:00'" \
  --clock 2026-02-31T10:00:00
expect 2 "--clock: expected a real date" --clock 2026-12-24T09:00:00x
expect 2 "--window: expected WxH" --window 720x1280x
expect 2 "--window: expected WxH" --window=-720x1280
expect 2 "--language" --language fr
expect 2 "--resources: expected a resource folder (one with a Data folder), got '$WORK/nowhere'" --resources "$WORK/nowhere"
expect 2 "--resources: expected a resource folder" --resources "$WORK"
expect 2 "The following argument was not expected: --bogus" --bogus
expect 2 "The following argument was not expected: stray" stray
expect 2 "--script" --script
expect 2 "--clock: expected a real date and time YYYY-MM-DDTHH:MM:SS of the years 1 to 9999, got '2026\\x1b[2J'" \
  --clock $'2026\x1b[2J'
expect 2 "could not write /dev/full" --frames 2 --screenshot /dev/full
# --step belongs to headless runs: a window steps by its display.
"$GAME" --step 0.25 --data-dir "$WORK/data" >"$WORK/out" 2>"$WORK/err" </dev/null
got=$?
if [ "$got" != 2 ] || ! grep -qF -- "--step: expected --headless as well" "$WORK/err"; then
  echo "FAIL: --step without --headless -> exit $got (want 2)"; sed 's/^/    /' "$WORK/err" | head -5; FAILS=$((FAILS + 1))
fi
"$GAME" --help >"$WORK/out" 2>&1 && grep -q -- "--script" "$WORK/out" || { echo "FAIL: --help"; FAILS=$((FAILS + 1)); }

# Script files that cannot or should not be read.
expect 2 "script /dev/zero is larger than 4 MiB" --script /dev/zero
expect 2 "cannot read script $WORK/missing.txt" --script "$WORK/missing.txt"
expect 2 "cannot read script $WORK: it is a folder" --script "$WORK"

# Script lines refused before the game starts.
while IFS='|' read -r text message; do
  script bad.txt "wait 0.1\n$text\n"
  expect 2 "$WORK/bad.txt:2: $message" --script "$WORK/bad.txt"
done <<'CASES'
wait 1e18|wait needs one plain decimal number of seconds from 0 to 10000000 in 'wait 1e18'
wait 0x10|wait needs one plain decimal number of seconds
wait nan|wait needs one plain decimal number of seconds
frames 1e19|frames needs one whole number of frames from 0 to 600000000 in 'frames 1e19'
frames 1.5|frames needs one whole number of frames
clock +10000000d|clock offset +10000000d is beyond the clock's whole range of years 1 to 9999
bogus 3|unknown command 'bogus' in 'bogus 3'
wa\0it 1|unknown command 'wa\0it' in 'wa\0it 1'
CASES

# Script lines that fail while the game runs.
script clock.txt "wait 0.1\nclock -999999d\n"
expect 2 "$WORK/clock.txt:2: the clock cannot move that far from 12/24/2026 09:00: it keeps to the years 1 to 9999" \
  --clock 2026-12-24T09:00:00 --script "$WORK/clock.txt"
for verb in shot dump; do
  script "$verb.txt" "wait 0.1\n$verb /dev/full\n"
  expect 2 "$WORK/$verb.txt:2: could not write /dev/full" --script "$WORK/$verb.txt"
done
script tap.txt "wait 0.1\ntap No/Such/Node\n"
expect 2 "$WORK/tap.txt:2: no visible node at 'No/Such/Node'" --script "$WORK/tap.txt"

# A byte order mark and CRLF line ends are fine; quit stops even a run given more frames.
printf '\xef\xbb\xbfdump %s\r\nwait 0.5\r\ndump %s\r\nquit\r\n' "$WORK/a.json" "$WORK/b.json" >"$WORK/good.txt"
expect 0 "" --frames 600 --script "$WORK/good.txt"
python3 - "$WORK/a.json" "$WORK/b.json" <<'PY' || FAILS=$((FAILS + 1))
import json, sys
a, b = (json.load(open(p))["frame"] for p in sys.argv[1:])
assert b - a == 30, f"'wait 0.5' ran {b - a} frames, not 30"
assert b < 600, f"quit did not stop the run at frame {b}"
PY
# At a coarse step `wait` counts game seconds, `frames` frames, and 1/60 written out is the default step.
printf 'dump %s\nwait 2.5\ndump %s\nframes 3\ndump %s\n' "$WORK/a.json" "$WORK/b.json" "$WORK/c.json" >"$WORK/coarse.txt"
expect 0 "" --step 0.25 --script "$WORK/coarse.txt"
python3 - "$WORK/a.json" "$WORK/b.json" "$WORK/c.json" <<'PY' || FAILS=$((FAILS + 1))
import json, sys
a, b, c = (json.load(open(p)) for p in sys.argv[1:])
assert b["frame"] - a["frame"] == 10, f"'wait 2.5' at 0.25 s ran {b['frame'] - a['frame']} frames, not 10"
assert abs(b["time"] - a["time"] - 2.5) < 1e-3, f"'wait 2.5' at 0.25 s ran {b['time'] - a['time']} s"
assert c["frame"] - b["frame"] == 3, f"'frames 3' at 0.25 s ran {c['frame'] - b['frame']} frames"
PY
rm -f "$WORK/a.json" "$WORK/b.json"
expect 0 "" --step 0.0166667 --script "$WORK/good.txt"
python3 - "$WORK/a.json" "$WORK/b.json" <<'PY' || FAILS=$((FAILS + 1))
import json, sys
a, b = (json.load(open(p))["frame"] for p in sys.argv[1:])
assert b - a == 30, f"'wait 0.5' at --step 0.0166667 ran {b - a} frames, not 30"
PY

if [ "$FAILS" != 0 ]; then echo "bad_input: $FAILS failures"; exit 1; fi
echo "bad_input: every bad input refused with exit code 2 and its reason"
