#!/usr/bin/env bash
# Measures the CPU share of the game's idle window beside a bare 60 fps SDL window, both under one Xvfb.
# Usage: tools/perf/idle_cpu.sh [GAME_BINARY] [SECONDS] [WARMUP_SECONDS]
# Prints one line per program: its share of one core over SECONDS, read from /proc/<pid>/stat
# (user + system time of all its threads), after WARMUP_SECONDS of start-up.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
game="${1:-$root/build/quorvandell}"
seconds="${2:-10}"
warmup="${3:-8}"
[ -x "$game" ] || { echo "no game binary at $game (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
cc -O2 -o "$work/bare_window" "$here/bare_window.c" $(sdl2-config --cflags --libs 2>/dev/null || pkg-config --cflags --libs sdl2)
mkdir -p "$work/data"
# An idle market, not the tutorial a new save begins with: a headless first start skips it.
printf 'wait 0.1\ntap UI/Canvas/Panel/Tutorial/Skip\nwait 0.1\n' >"$work/skip.txt"
"$game" --headless --quiet --data-dir "$work/data" --seed 1 --script "$work/skip.txt" >/dev/null 2>&1

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game="$1"; bare="$2"; data="$3"; seconds="$4"; warmup="$5"
"$game" --data-dir "$data" --seed 1 --quiet >/dev/null 2>&1 &
gpid=$!
"$bare" >/dev/null 2>&1 &
bpid=$!
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
sleep "$warmup"
for p in $gpid $bpid; do
  kill -0 "$p" 2>/dev/null || { echo "a program ended during warm-up (pid $p)" >&2; exit 1; }
done
g0=$(ticks $gpid); b0=$(ticks $bpid); t0=$(date +%s.%N)
sleep "$seconds"
g1=$(ticks $gpid); b1=$(ticks $bpid); t1=$(date +%s.%N)
kill $gpid $bpid 2>/dev/null || true
wait $gpid $bpid 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v g="$((g1 - g0))" -v b="$((b1 - b0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN {
  s = t1 - t0
  gs = 100 * g / hz / s; bs = 100 * b / hz / s
  printf "game idle window: %6.1f %% of a core over %.1f s\n", gs, s
  printf "bare 60 fps window: %6.1f %% of a core\n", bs
  if (bs > 0) printf "ratio game / bare: %.2f\n", gs / bs
}'
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/inner.sh" "$game" "$work/bare_window" "$work/data" "$seconds" "$warmup"
