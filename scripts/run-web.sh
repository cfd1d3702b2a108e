#!/usr/bin/env bash
# Builds the web page and serves it on 127.0.0.1 for a browser on this
# machine, on a free port (printed) or the one given; Ctrl+C stops.
# Usage: scripts/run-web.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-0}
case "$port" in
  '' | *[!0-9]*) echo "usage: scripts/run-web.sh [PORT]  (a port number)" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh" emscripten esbuild python3
"$root/scripts/build.sh" default >/dev/null
site="$root/build/default/web/site"
[ -f "$site/scfview.wasm" ] || { echo "the web page was not built (are emscripten and esbuild installed?)" >&2; exit 1; }
exec python3 "$root/web/serve.py" "$site" --port "$port"
