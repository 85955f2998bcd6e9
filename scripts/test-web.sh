#!/usr/bin/env bash
# Builds the browser build (libraries cached per machine) and runs its tests in Debian's Chromium,
# headless, with a phone's screen: node's test runner over tests/web/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --no-serve
SITE="$(realpath -m "${WEB_BUILD_DIR:-build-web}")/site"
cd tests/web
# The locked versions, installed again only when the lock changed.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.qv-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.qv-lock
fi
QV_WEB_SITE="$SITE" node --test --test-concurrency=1 .
