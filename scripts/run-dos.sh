#!/usr/bin/env bash
# Builds SCFVIEW.COM and runs it in DOSBox on a sprite file (default: the
# bundled examples/test.SCF), in a window; DOSBox closes when it ends.
# Usage: scripts/run-dos.sh [SPRITE.SCF]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sprite=$(realpath "${1:-$root/examples/test.SCF}")
source "$root/scripts/packages.sh"
"$root/scripts/deps.sh" dosbox
"$root/scripts/build.sh" default >/dev/null
com="$root/build/default/dos/SCFVIEW.COM"
[ -f "$com" ] || { echo "SCFVIEW.COM was not built: g++ cannot emit 16-bit code here" >&2; exit 1; }
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$com" "$drive/SCFVIEW.COM"
cp "$sprite" "$drive/TEST.SCF"
dosbox -c "mount c \"$drive\"" -c "c:" -c "SCFVIEW.COM" -c "exit"
