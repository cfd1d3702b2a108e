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
# A test that drives another program (a real terminal, a browser) can miss
# its wait on a loaded machine: what failed runs once more, alone, and fails
# the run if it fails again. The first failures stay in the log above it.
run_tests() {
  ctest --preset "$1" -j "$(nproc)" && return 0
  echo "== $1: the failed tests once more, one at a time" >&2
  ctest --preset "$1" --rerun-failed --output-on-failure
}

for preset in default asan; do
  echo "== $preset build" >&2
  scripts/build.sh "$preset"
  run_tests "$preset"
done

# Each fuzz target for a bounded time from its seeds (clang, ASan/UBSan).
echo "== fuzz targets" >&2
FUZZ_SECONDS=${FUZZ_SECONDS:-5} scripts/fuzz.sh
