#!/usr/bin/env bash
# The art pipeline's own tests: packing, incremental baking, sheet files, animation data, the path checker.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
exec python3 -m unittest discover -s tests/art -p 'test_*.py' -v
