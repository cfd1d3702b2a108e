#!/usr/bin/env bash
# How much of each parser the fuzz targets reach: builds them with clang's
# source coverage (build/fuzz-coverage), fuzzes each for SECONDS (default 60)
# from its seeds in fuzz/corpus/TARGET, replays the seeds and what the
# fuzzing found, and prints line and branch coverage for each file listed in
# fuzz/parsers/TARGET (the parsers that target is for; the figures are of
# every target's inputs together).
# Usage: scripts/fuzz-coverage.sh [SECONDS]   Extra libFuzzer flags: FUZZ_FLAGS.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${FUZZ_COVERAGE_PACKAGES[@]}"
seconds=${1:-60}
build=build/fuzz-coverage
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSCFVIEW_FUZZ_COVERAGE=ON >/dev/null
targets=()
for list in fuzz/parsers/*; do
  [ -d "fuzz/corpus/$(basename "$list")" ] && targets+=("$(basename "$list")")
done
# The targets alone: the rest of the build has no fuzzer runtime to link.
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

root=$(pwd)
rm -rf "$build/found" "$build/profiles"
mkdir -p "$build/profiles"
objects=()
files=()
for target in "${targets[@]}"; do
  mkdir -p "$build/found/$target" "$build/run-$target"
  # Fuzzing writes no profile; the replay below writes the one counted.
  # shellcheck disable=SC2086
  (cd "$build/run-$target" && LLVM_PROFILE_FILE=/dev/null "$root/$build/$target" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$root/$build/run-$target/" ${FUZZ_FLAGS:-} \
    "$root/$build/found/$target" "$root/fuzz/corpus/$target" >fuzz.log 2>&1) ||
    echo "fuzz-coverage: $target stopped on a finding ($build/run-$target/fuzz.log)" >&2
  (cd "$build/run-$target" && LLVM_PROFILE_FILE="$root/$build/profiles/$target.profraw" \
    "$root/$build/$target" -runs=0 -max_len=8192 "$root/$build/found/$target" \
    "$root/fuzz/corpus/$target" >replay.log 2>&1) ||
    echo "fuzz-coverage: $target's replay stopped on a finding ($build/run-$target/replay.log)" >&2
  objects+=(-object "$build/$target")
  while read -r file; do files+=("$file"); done <"fuzz/parsers/$target"
done
llvm-profdata-14 merge -sparse "$build"/profiles/*.profraw -o "$build/fuzz.profdata"
# The first object is given without -object, as llvm-cov takes it.
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$build/fuzz.profdata" \
  -show-branch-summary -show-region-summary=false -show-functions=false "${files[@]}"
