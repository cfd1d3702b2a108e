#!/usr/bin/env bash
# Builds and runs every test, twice: a normal build, and one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in both.
# The normal build also makes SCFVIEW.COM and runs it in DOSBox.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${DOS_PACKAGES[@]}" "${TERMINAL_PACKAGES[@]}"
scripts/deps.sh "${INSTALL_PACKAGES[@]}"  # the install and package tests
scripts/deps.sh "${WEB_PACKAGES[@]}"      # the web page and its browser tests
scripts/deps.sh "${ENGINE_PACKAGES[@]}"   # the engine tests
command -v npm >/dev/null || scripts/deps.sh nodejs npm
echo "== format" >&2
scripts/check-format.sh
for preset in default asan; do
  echo "== $preset build" >&2
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done

# Each fuzz target for a bounded time from its seeds (clang, ASan/UBSan).
echo "== fuzz targets" >&2
FUZZ_SECONDS=${FUZZ_SECONDS:-5} scripts/fuzz.sh
