#!/usr/bin/env bash
# Installs the game engines the engine tests use (tests/engines/package.json,
# at the versions of its package-lock.json) from the npm registry into a
# folder of the build: Usage: scripts/engine-packages.sh FOLDER
# Nothing is fetched when FOLDER already holds that lock's packages.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)/tests/engines"
folder=${1:?Usage: scripts/engine-packages.sh FOLDER}
if ! command -v npm >/dev/null; then
  echo "the engine tests need npm (Node.js), to install Phaser, PixiJS and spine-core" >&2
  exit 1
fi
mkdir -p "$folder"
if cmp -s "$here/package-lock.json" "$folder/installed-lock.json" && [ -d "$folder/node_modules" ]; then
  exit 0
fi
rm -f "$folder/installed-lock.json"
cp "$here/package.json" "$here/package-lock.json" "$folder/"
(cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
cp "$here/package-lock.json" "$folder/installed-lock.json"
