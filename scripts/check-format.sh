#!/usr/bin/env bash
# Checks that every tracked C++ file is as clang-format leaves it, with the
# repository's .clang-format and Debian's clang-format. Fix with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${FORMAT_PACKAGES[@]}"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
