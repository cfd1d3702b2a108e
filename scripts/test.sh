#!/usr/bin/env bash
# Builds and runs every test, twice: a normal build, and one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default asan; do
  echo "== $preset build" >&2
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done

# Each fuzz target for a bounded time from its seeds (clang, ASan/UBSan).
echo "== fuzz targets" >&2
FUZZ_SECONDS=${FUZZ_SECONDS:-20} scripts/fuzz.sh
