#!/usr/bin/env bash
# Builds the engine's libFuzzer target with clang (CMake, TARVEN_FUZZ) in the
# build directory given (default build-fuzz), seeds it with the test
# archives and runs it. FUZZ_SECONDS sets the run time (default 180),
# FUZZ_JOBS the number of processes fuzzing side by side (default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-${FUZZ_DIR:-$root/build-fuzz}}
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVEN_FUZZ=ON >/dev/null
cmake --build "$out" --target ace_fuzz -j "${JOBS:-$(nproc)}"
# Seeds: the archives in each mode (the first byte picks test or extract, and
# whether the harness mends the header checks). What the run finds goes to a
# corpus directory of its own, so that every run starts from the seeds.
rm -rf "$out/fuzz-seeds" "$out/fuzz-corpus"
mkdir -p "$out/fuzz-seeds" "$out/fuzz-corpus"
for archive in "$root"/tests/data/ace/*.ace "$root"/tests/data/ace/*.c00; do
  name=$(basename "$archive")
  for mode in 0 1 2 3; do
    { printf "\\$mode"; cat "$archive"; } >"$out/fuzz-seeds/mode$mode-$name"
  done
done
cd "$out"
jobs=${FUZZ_JOBS:-1}
fork=()
[ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
./bin/ace_fuzz "${fork[@]}" -max_total_time="${FUZZ_SECONDS:-180}" -print_final_stats=1 -max_len=70000 \
  fuzz-corpus fuzz-seeds
