#!/usr/bin/env bash
# Builds one CMake preset (default: "default"), installing what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TOOL_PACKAGES[@]}"
scripts/deps.sh "${WINDOW_PACKAGES[@]}"  # the window display and its tests
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
