#!/usr/bin/env bash
# Every figure of bench/README.md in one run, each beside its floor taken in
# the same run, printed as the README's tables: builds the default preset,
# then the micro benchmarks (repetitions interleaved at random), the whole
# processes (interleaved round by round), the window (its own Xvfb), the
# terminal, scftool import (a photograph and its decode alone, in turn) and
# the web page (headless Chromium, the page and its floor in turn). Every
# part is taken whatever another part does; one that fails, or whose tools
# are missing, says so where its figures would be, and the script then ends
# naming it, with status 1.
# Usage: bench/all.sh [ROUNDS]   (the processes' rounds, default 200)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
"$root/scripts/build.sh" default >/dev/null || { echo "all.sh: the default build failed" >&2; exit 1; }
bin=$root/build/default
out=$(mktemp -d /tmp/scfview-bench-all-XXXXXX)
trap 'rm -rf "$out"' EXIT
not_taken=()

# part TITLE COMMAND...: the section, its figures or why there are none.
part() {
  local title=$1
  shift
  echo
  echo "### $title"
  echo
  if ! "$@" 2>"$out/part.err"; then
    echo "Not taken: $(tail -3 "$out/part.err" | tr '\n' ' ')"
    not_taken+=("$title")
  fi
}
# missing WHAT: a part whose tools this machine lacks.
missing() {
  echo "needs $1, which this machine lacks" >&2
  return 1
}
fenced() {
  echo '```'
  "$@"
  local status=$?
  echo '```'
  return $status
}

micro() {
  "$bin/bench/scfview_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out="$out/micro.json" >/dev/null &&
    python3 "$root/bench/tables.py" micro "$out/micro.json"
}
processes() {
  "$root/bench/process-bench.sh" "$rounds" >"$out/process.txt" &&
    python3 "$root/bench/tables.py" process "$out/process.txt" "$out/micro.json"
}
window() {
  [ -x "$bin/bench/window/window_bench" ] || { missing "the window benchmark (SDL2 in the build)"; return 1; }
  command -v Xvfb >/dev/null || { missing Xvfb; return 1; }
  fenced "$bin/bench/window/window_bench" 20
}
terminal() {
  fenced "$bin/bench/terminal_bench" "$bin/scfview" "$root/examples/test.SCF" 21
}
import_photo() {
  fenced "$bin/bench/import_bench" 9
}
web_page() {
  [ -f "$bin/web/site/scfview.wasm" ] || { missing "the web site (emscripten)"; return 1; }
  [ -x /usr/bin/chromium ] || { missing Chromium; return 1; }
  fenced python3 "$root/bench/web/page-bench.py" "$bin/web/site" 30
}
painter() {
  [ -f "$bin/web/site/scfpaint.wasm" ] || { missing "the painter (emscripten)"; return 1; }
  [ -x /usr/bin/chromium ] || { missing Chromium; return 1; }
  fenced python3 "$root/bench/web/paint-bench.py" "$bin/web/site" 15 2000 10000
}

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$bin/CMakeCache.txt")
flags_var="CMAKE_CXX_FLAGS_$(tr '[:lower:]' '[:upper:]' <<<"$build_type")"
flags=$(sed -n "s/^$flags_var:STRING=//p" "$bin/CMakeCache.txt")
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:.*=//p' "$bin/CMakeCache.txt")
benchmark_version=$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo unknown)

echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/all.sh $rounds\`: $(nproc) × $cpu,"
echo "Debian $(cat /etc/debian_version), $("$compiler" --version | head -1), Google Benchmark"
echo "$benchmark_version; the \`default\` preset ($build_type, \`$flags\`); load average at the start"
echo "$(cut -d' ' -f1-3 /proc/loadavg)."

part "Micro benchmarks" micro
part "Whole processes" processes
part "Window" window
part "Terminal" terminal
part "scftool import" import_photo
part "Web page" web_page
part "Sprite painter" painter

if [ ${#not_taken[@]} -gt 0 ]; then
  echo "all.sh: figures not taken: $(IFS=,; echo "${not_taken[*]}" | sed 's/,/, /g')" >&2
  exit 1
fi
