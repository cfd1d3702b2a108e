#!/usr/bin/env bash
# Every figure of bench/README.md in one run, each beside its floor taken in
# the same run, printed as the README's tables: builds the default preset,
# then the micro benchmarks (repetitions interleaved at random), the whole
# processes (interleaved round by round), the window (its own Xvfb), the
# terminal, scftool import (a photograph and its decode alone, in turn) and
# the web page (headless Chromium, the page and its floor in turn). A part whose tools are missing says so and prints no figures.
# Usage: bench/all.sh [ROUNDS]   (the processes' rounds, default 200)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
"$root/scripts/build.sh" default >/dev/null
bin=$root/build/default
out=$(mktemp -d /tmp/scfview-bench-all-XXXXXX)
trap 'rm -rf "$out"' EXIT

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

echo
echo "### Micro benchmarks"
echo
"$bin/bench/scfview_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$out/micro.json" >/dev/null 2>"$out/micro.err"
python3 "$root/bench/tables.py" micro "$out/micro.json"

echo
echo "### Whole processes"
"$root/bench/process-bench.sh" "$rounds" >"$out/process.txt"
python3 "$root/bench/tables.py" process "$out/process.txt"

echo
echo "### Window"
echo
if [ -x "$bin/bench/window/window_bench" ] && command -v Xvfb >/dev/null; then
  echo '```'
  "$bin/bench/window/window_bench" 20
  echo '```'
else
  echo "Not taken: no window benchmark in this build, or no Xvfb."
fi

echo
echo "### Terminal"
echo
echo '```'
"$bin/bench/terminal_bench" "$bin/scfview" "$root/examples/test.SCF" 21
echo '```'

echo
echo "### scftool import"
echo
echo '```'
"$bin/bench/import_bench" 9
echo '```'

echo
echo "### Web page"
echo
if [ -f "$bin/web/site/scfview.wasm" ] && [ -x /usr/bin/chromium ]; then
  echo '```'
  python3 "$root/bench/web/page-bench.py" "$bin/web/site" 30
  echo '```'
else
  echo "Not taken: no web site in this build (emscripten), or no Chromium."
fi

echo
echo "### Sprite painter"
echo
if [ -f "$bin/web/site/scfpaint.wasm" ] && [ -x /usr/bin/chromium ]; then
  echo '```'
  python3 "$root/bench/web/paint-bench.py" "$bin/web/site" 15 500 10000
  echo '```'
else
  echo "Not taken: no painter in this build (emscripten), or no Chromium."
fi
