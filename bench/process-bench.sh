#!/usr/bin/env bash
# Whole-process figures, each in one interleaved run (see bench/README.md):
#  1. a whole headless run (start-up, load, sixteen frames, sixteen key
#     steps, Escape) against starting and ending a minimal C++ program, with
#     the peak memory of each; between them the minimal program linking
#     libstdc++ (the floor of a C++ program on Debian's shared C++ library),
#     that floor building the sixteen frames as plain loops (the least a
#     program showing them does) and scfview --version (the process and its
#     libraries, no machine);
#  2. scftool list on the same one-record file, against the same floor;
#  3. scfview on a 100,000-record test.SCF whose empty name is last against
#     reading the same file twice with cat, in one cat.
# Usage: bench/process-bench.sh [ROUNDS]   (default 200; the big file 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" default >/dev/null
bin=$root/build/default
rounds=${1:-200}
work=$(mktemp -d /tmp/scfview-process-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -r)"
echo "== headless run vs minimal program, $rounds rounds"
mkdir "$work/one"
cp "$root/examples/test.SCF" "$work/one/test.SCF"
cd "$work/one"
export SCFVIEW_DISPLAY=headless
export SCFVIEW_KEYS="M M M M M M M M M M M M M M M M esc"
"$bin/bench/process_timer" "$rounds" "$bin/bench/minimal_program" \
  -- "$bin/bench/minimal_libstdcxx_program" -- "$bin/bench/frames_floor_program" \
  -- "$bin/scfview" --version -- "$bin/scfview"

echo "== scftool list vs minimal program, $rounds rounds"
"$bin/bench/process_timer" "$rounds" "$bin/bench/minimal_program" \
  -- "$bin/tools/scftool" list test.SCF

echo "== 100,000 records, empty name last: scfview vs cat FILE FILE, $((rounds / 10)) rounds"
mkdir "$work/big"
cd "$work/big"
"$bin/bench/make_sprite_file" test.SCF 100000 99999
export SCFVIEW_KEYS="esc"
"$bin/bench/process_timer" "$((rounds / 10))" cat test.SCF test.SCF -- "$bin/scfview"
