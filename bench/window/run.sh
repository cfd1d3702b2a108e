#!/usr/bin/env bash
# Builds the default preset and runs the window benchmark under its own Xvfb.
# Usage: bench/window/run.sh [RUNS]   (default 15 runs of each program)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build.sh" default >/dev/null
exec "$root/build/default/bench/window/window_bench" "$@"
