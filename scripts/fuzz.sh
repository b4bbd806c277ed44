#!/usr/bin/env bash
# Builds the block reader and decoder as a libFuzzer target under
# AddressSanitizer and UndefinedBehaviorSanitizer, seeds it with the test
# archives and runs it. FUZZ_SECONDS sets the run time (default 180),
# FUZZ_JOBS the number of processes fuzzing side by side (default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_DIR:-$root/build-fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root"/ace/*.cpp "$root/core/archivewindow.cpp" "$root/core/installstate.cpp" \
  "$root/fuzz/ace_fuzz.cpp" -o "$out/ace_fuzz"
# Seeds: the archives in each mode (the first byte picks test or extract, and
# whether the harness mends the header checks).
for archive in "$root"/tests/data/ace/*.ace "$root"/tests/data/ace/*.c00; do
  name=$(basename "$archive")
  for mode in 0 1 2 3; do
    { printf "\\$mode"; cat "$archive"; } >"$out/corpus/mode$mode-$name"
  done
done
cd "$out"
jobs=${FUZZ_JOBS:-1}
fork=()
[ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
./ace_fuzz "${fork[@]}" -max_total_time="${FUZZ_SECONDS:-180}" -print_final_stats=1 -max_len=70000 corpus
