#!/usr/bin/env bash
# The run command builds the game alone (the tests and benchmarks are the test command's to build) and
# starts it with its own arguments: checked with stand-ins for cmake and the game that record their calls.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin" "$WORK/build"
for tool in cmake quorvandell; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s/calls"\n' "$tool" "$WORK" >"$WORK/bin/$tool"
  chmod +x "$WORK/bin/$tool"
done
cp "$WORK/bin/quorvandell" "$WORK/build/quorvandell"
touch "$WORK/build/CMakeCache.txt"  # configured already
PATH="$WORK/bin:$PATH" BUILD_DIR="$WORK/build" bash "$ROOT/scripts/run.sh" --seed 7 </dev/null >"$WORK/out" 2>&1 || {
  echo "FAIL: run.sh exited $?"; cat "$WORK/out"; exit 1
}
builds=$(grep -c '^cmake --build' "$WORK/calls" || true)
if [ "$builds" != 1 ] || ! grep -q '^cmake --build .* --target quorvandell$' "$WORK/calls"; then
  echo "FAIL: run.sh should build the game target alone; it called:"; sed 's/^/    /' "$WORK/calls"; exit 1
fi
grep -qx 'quorvandell --seed 7' "$WORK/calls" || { echo "FAIL: the game was not started with its arguments"; cat "$WORK/calls"; exit 1; }
