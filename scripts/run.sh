#!/usr/bin/env bash
# Builds scfview and runs it on the bundled sample sprite, examples/test.SCF.
# The display is chosen as always (window, else terminal, else headless);
# headless with no keys of its own steps through all sixteen frames and
# leaves snapshots in build/snapshots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" default >/dev/null
cd "$root/examples"
graphical=${DISPLAY:-}${WAYLAND_DISPLAY:-}
display=${SCFVIEW_DISPLAY:-auto}
if [ "$display" = headless ] || { [ "$display" = auto ] && [ -z "$graphical" ] && ! { [ -t 0 ] && [ -t 1 ]; }; }; then
  export SCFVIEW_KEYS=${SCFVIEW_KEYS:-"M M M M M M M M M M M M M M M esc"}
  export SCFVIEW_SNAPSHOT=${SCFVIEW_SNAPSHOT:-"$root/build/snapshots"}
  echo "headless run: snapshots in $SCFVIEW_SNAPSHOT" >&2
fi
exec "$root/build/default/scfview" "$@"
