#!/usr/bin/env bash
# Builds and runs every test, twice: a normal build, and one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${TERMINAL_PACKAGES[@]}"
for preset in default asan; do
  echo "== $preset build" >&2
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done
