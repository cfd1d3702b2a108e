#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer and ASan/UBSan) in
# build/fuzz and runs each for FUZZ_SECONDS seconds (default 20), starting
# from its seeds in fuzz/corpus/TARGET. New inputs the fuzzer finds go to
# build/fuzz/corpus/TARGET, never into the seeds. A crash, a sanitizer
# report or a failed check fails the run, with the input that did it saved as
# build/fuzz/artifacts/TARGET-crash-*.
# Usage: scripts/fuzz.sh [TARGET...]   (default: every folder in fuzz/corpus)
# Extra libFuzzer flags: FUZZ_FLAGS="-jobs=8 -workers=8" scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$(nproc)" >/dev/null

seconds=${FUZZ_SECONDS:-20}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
root=$(pwd)
mkdir -p build/fuzz/artifacts
passed=0
failed=0
for target in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$target"
  # Each target runs in a folder of its own: with -jobs, libFuzzer writes a
  # log a job (fuzz-N.log) into the current folder.
  run="build/fuzz/run-$target"
  rm -rf "$run" && mkdir -p "$run"
  log="$run/main.log"
  # shellcheck disable=SC2086
  if (cd "$run" && "$root/build/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$root/build/fuzz/artifacts/$target-" ${FUZZ_FLAGS:-} \
      "$root/build/fuzz/corpus/$target" "$root/fuzz/corpus/$target" >main.log 2>&1); then
    runs=0
    for each in "$run"/*.log; do
      n=$(grep -o 'Done [0-9]* runs' "$each" | grep -o '[0-9]*' | tail -1 || true)
      runs=$((runs + ${n:-0}))
    done
    echo "fuzz $target: clean ($runs runs in $seconds s)" >&2
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED; the fuzzer's report ($log):" >&2
    tail -n 40 "$log" >&2
    for each in "$run"/fuzz-*.log; do
      [ -e "$each" ] && grep -q "ERROR\|failed\|abort" "$each" && tail -n 40 "$each" >&2
    done
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
