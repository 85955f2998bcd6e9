#!/usr/bin/env bash
# The store file as other processes and the file system see it: a lock held by the command-line tool or by
# a second copy of the game, a read-only save and a damaged page, each through the real game binary.
set -euo pipefail
GAME="$1"
ROOT="$(mktemp -d)"
HOLDER=""
cleanup() {
  [ -n "$HOLDER" ] && kill "$HOLDER" 2>/dev/null || true
  chattr -i "$ROOT"/*/save.db 2>/dev/null || true
  rm -rf "$ROOT"
}
trap cleanup EXIT

fail() { echo "store_refusals: $*"; [ -f "$ROOT/err" ] && cat "$ROOT/err"; exit 1; }

# Runs the game and checks its exit code and that stderr holds the expected text.
expect_refusal() {
  local dir="$1" text="$2" rc=0
  "$GAME" --headless --data-dir "$dir" --frames 2 --seed 1 >/dev/null 2>"$ROOT/err" || rc=$?
  [ "$rc" = 1 ] || fail "$dir: exit code $rc, expected 1"
  grep -q "$text" "$ROOT/err" || fail "$dir: no message \"$text\""
  ls "$dir" | grep -q broken && fail "$dir: the save was moved aside"
  return 0
}

gold_of() {
  python3 - "$1/save.db" <<'PY'
import json, sqlite3, sys
print(json.loads(dict(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM kv"))["Quorvandell_UserData"])["saveGold"])
PY
}

new_save() {
  mkdir -p "$1"
  "$GAME" --headless --data-dir "$1" --frames 2 --seed 1 >/dev/null 2>&1 || fail "$1: first start failed"
}

# 1. The command-line tool holds the write lock: the game waits, then says so and leaves the file alone.
D="$ROOT/cli"
new_save "$D"
before="$(gold_of "$D")"
mkfifo "$ROOT/feed"
sqlite3 "$D/save.db" < "$ROOT/feed" >/dev/null &
HOLDER=$!
exec 3>"$ROOT/feed"
echo "BEGIN IMMEDIATE;" >&3
sleep 0.5
expect_refusal "$D" "in use by another copy of the game"
exec 3>&-
wait "$HOLDER" || true
HOLDER=""
[ "$(gold_of "$D")" = "$before" ] || fail "the held save changed"

# 2. A second copy of the game on the same save, started under umask 000: the running copy's folder
#    and files are private all the same, and the second copy refuses to start.
D="$ROOT/two/data"
(umask 000; exec "$GAME" --headless --data-dir "$D" --seconds 100000 --seed 1 >/dev/null 2>&1) &
HOLDER=$!
for _ in $(seq 100); do
  [ -e "$D/save.db-shm" ] && ! flock -n "$D/save.db.lock" true 2>/dev/null && break
  sleep 0.1
done
for f in "$ROOT/two" "$D"; do
  [ "$(stat -c %a "$f")" = 700 ] || fail "$f is $(stat -c %a "$f"), expected 700"
done
for f in save.db save.db-wal save.db-shm save.db.lock; do
  [ "$(stat -c %a "$D/$f")" = 600 ] || fail "$D/$f is $(stat -c %a "$D/$f"), expected 600"
done
expect_refusal "$D" "in use by another copy of the game"
kill "$HOLDER"
wait "$HOLDER" 2>/dev/null || true
HOLDER=""

# 3. A read-only save file (root ignores permission bits, so make it immutable there).
D="$ROOT/readonly"
new_save "$D"
frozen=1
if [ "$(id -u)" = 0 ]; then chattr +i "$D/save.db" 2>/dev/null || frozen=0; else chmod 0400 "$D/save.db"; fi
if [ "$frozen" = 1 ]; then
  expect_refusal "$D" "cannot save to $D/save.db"
  chattr -i "$D/save.db" 2>/dev/null || true
else
  echo "store_refusals: this file system cannot make a file read-only for root; skipped that case"
fi

# 4. A damaged page: the game starts on a new store (no "malformed" at its commits) with what could be read.
D="$ROOT/damaged"
new_save "$D"
python3 - "$D/save.db" <<'PY'
import os, sys
path = sys.argv[1]
pages = os.path.getsize(path) // 4096
assert pages >= 3, pages
with open(path, "r+b") as f:
    f.seek((pages - 1) * 4096 + 8)  # the last page: a table or index page of the records
    f.write(b"\x5a" * 600)
PY
"$GAME" --headless --data-dir "$D" --frames 30 --seed 1 >/dev/null 2>"$ROOT/err" || fail "no start on a damaged save"
grep -q "is damaged" "$ROOT/err" || fail "the damage was not logged"
grep -q "malformed" "$ROOT/err" && fail "commits still fail"
[ -f "$D/save.db.broken-1" ] || fail "the damaged file was not kept"
"$GAME" --headless --data-dir "$D" --frames 2 --seed 1 >/dev/null 2>"$ROOT/err" || fail "no restart"
grep -q "damaged\|malformed" "$ROOT/err" && fail "the new store is not sound"
rm -f "$ROOT/err"
echo "store_refusals: held locks, a second copy, a read-only save and a damaged page behave"
