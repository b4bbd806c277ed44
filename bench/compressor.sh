#!/usr/bin/env bash
# The compressor side by side with gzip -9, zstd -3 (all cores), libdeflate-gzip
# -12, xz -6, zstd -19 and lz4 (where installed), all in this one run: sizes and times of levels 1, 5 and 9 on
# the corpus and on a mixed tree of about 100 MB from /usr, random data, a
# package of 1 GB against pigz -9 on the same cores (where pigz is installed),
# and peak memory at 100 MB and 1 GB of input and for a build of four
# 100 MB packages. Times are medians of alternating runs.
#   bench/compressor.sh TARVEN WORK_DIR CORPUS_FILE...
#   BENCH_ROUNDS (default 3): runs per figure; the slow peers (libdeflate
#   -12, xz, zstd -19) run once, no target rests on their times.
set -euo pipefail
tarven=$1
work=$2
shift 2
corpus=("$@")
rounds=${BENCH_ROUNDS:-3}

. "$(dirname "$0")/common.sh"
peak_mb() {  # peak resident memory of a command, in MB
  /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null || { echo "failed: $*" >&2; return 1; }
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$work/time.txt"
}

# ---- inputs ---------------------------------------------------------------------
mixed="$work/mixed"
[ -d "$mixed" ] || mixed_tree "$mixed"
tar -cf "$work/mixed.tar" -C "$work" mixed
cat "${corpus[@]}" >"$work/corpus.cat"
head -c 50000000 /dev/urandom >"$work/random.bin"

# ---- one table: tarven levels and the peers on one input ------------------------
# table NAME PEER_INPUT SLOW_PEER_ROUNDS TARVEN_INPUT...
table() {
  local name=$1 peer_input=$2 slow_rounds=$3
  shift 3
  local -a labels=("tarven -l 1" "tarven -l 5" "tarven -l 9" "gzip -9" "zstd -3" "libdeflate-gzip -12" "xz -6" "zstd -19")
  local -a cmds=(
    "$tarven ace a -f -l 1 $work/t1.ace $*"
    "$tarven ace a -f -l 5 $work/t5.ace $*"
    "$tarven ace a -f -l 9 $work/t9.ace $*"
    "gzip -9 -c $peer_input >$work/p.gz"
    "zstd -3 -T0 -q -c $peer_input >$work/p3.zst"
    "libdeflate-gzip -12 -c $peer_input >$work/p.ldgz"
    "xz -6 -T1 -c $peer_input >$work/p.xz"
    "zstd -19 -q -c $peer_input >$work/p.zst")
  local -a outs=("$work/t1.ace" "$work/t5.ace" "$work/t9.ace" "$work/p.gz" "$work/p3.zst" "$work/p.ldgz" "$work/p.xz" "$work/p.zst")
  if command -v lz4 >/dev/null; then
    labels+=("lz4")
    cmds+=("lz4 -q -c $peer_input >$work/p.lz4")
    outs+=("$work/p.lz4")
  fi
  local -A times
  local r k t0
  for ((r = 0; r < rounds; r++)); do
    for k in "${!cmds[@]}"; do
      if ((k >= 5 && k <= 7 && r >= slow_rounds)); then continue; fi
      t0=$(now)
      sh -c "${cmds[$k]}" >/dev/null
      times[$k]="${times[$k]:-} $(calc "$(now) - $t0")"
    done
  done
  local gzip_size gzip_time
  gzip_size=$(size "${outs[3]}")
  # shellcheck disable=SC2086
  gzip_time=$(median ${times[3]})
  echo "    $name"
  printf '    %-20s %12s %9s %10s %10s\n' "" "bytes" "seconds" "/gzip size" "/gzip time"
  for k in "${!cmds[@]}"; do
    local t s
    # shellcheck disable=SC2086
    t=$(median ${times[$k]})
    s=$(size "${outs[$k]}")
    printf '    %-20s %12d %9s %10s %10s\n' "${labels[$k]}" "$s" "$t" "$(ratio "$s" "$gzip_size")" "$(ratio "$t" "$gzip_time")"
  done
  eval "${name%% *}_l9_size=$(size "${outs[2]}") ${name%% *}_l9_time=$(median ${times[2]})"
  eval "${name%% *}_l5_size=$(size "${outs[1]}") ${name%% *}_l5_time=$(median ${times[1]})"
  eval "${name%% *}_gzip_size=$gzip_size ${name%% *}_gzip_time=$gzip_time"
}

echo "(7) The compressor against the peers, medians of $rounds alternating runs"
echo "    (libdeflate-gzip, xz and zstd -19 run once); the peers compress"
echo "    the same bytes as one stream (the corpus joined, the tree as a tar)"
table "corpus ($(size "$work/corpus.cat") bytes)" "$work/corpus.cat" 1 "${corpus[@]}"
table "mixed ($(size "$work/mixed.tar") bytes as a tar, $(find "$mixed" -type f | wc -l) files)" "$work/mixed.tar" 1 "$mixed"
r=$(ratio "$corpus_l9_size" "$corpus_gzip_size")
t=$(ratio "$corpus_l9_time" "$corpus_gzip_time")
echo "    level 9 on the corpus: $r of gzip -9's size (target at most 0.80: $(judge Compression "level 9 on the corpus, size / gzip -9" "$r" "at most 0.80" "$r <= 0.80")),"
echo "    in $t times its time (target at most 4: $(judge Compression "level 9 on the corpus, time / gzip -9" "$t" "at most 4" "$t <= 4"))"
tc=$(ratio "$corpus_l9_time" "$corpus_l5_time" 2)
tm=$(ratio "$mixed_l9_time" "$mixed_l5_time" 2)
echo "    level 9 in $tc times level 5's time on the corpus, $tm on the mixed tree"
echo "    (target at most 5: $(judge Compression "level 9 on the corpus, time / level 5" "$tc" "at most 5" "$tc <= 5") on the corpus," \
  "$(judge Compression "level 9 on the mixed tree, time / level 5" "$tm" "at most 5" "$tm <= 5") on the mixed tree)"
echo "    level 9 no larger than level 5: $(judge Compression "level 9 on the corpus, size / level 5" \
  "$(ratio "$corpus_l9_size" "$corpus_l5_size")" "at most 1" "$corpus_l9_size <= $corpus_l5_size") on the corpus," \
  "$(judge Compression "level 9 on the mixed tree, size / level 5" "$(ratio "$mixed_l9_size" "$mixed_l5_size")" \
    "at most 1" "$mixed_l9_size <= $mixed_l5_size") on the mixed tree (the decoding sets of (11) are checked there)"
echo

# ---- random data ---------------------------------------------------------------
declare -a ace_random gzip_random
for ((r = 0; r < rounds; r++)); do
  t0=$(now)
  "$tarven" ace a -f "$work/random.ace" "$work/random.bin" >/dev/null
  ace_random+=("$(calc "$(now) - $t0")")
  t0=$(now)
  gzip -9 -c "$work/random.bin" >"$work/random.gz"
  gzip_random+=("$(calc "$(now) - $t0")")
done
ta=$(median "${ace_random[@]}")
tg=$(median "${gzip_random[@]}")
t=$(ratio "$ta" "$tg")
grow=$(calc "($(size "$work/random.ace") - $(size "$work/random.bin")) * 100 / $(size "$work/random.bin")")
echo "(8) 50 MB of random data at the default level"
speed=$(printf '%.0f' "$(calc "$(size "$work/random.bin") / $ta / 1000000")")
echo "    tarven ${ta}s   gzip -9 ${tg}s   tarven / gzip -9 = $t (target at most 1.5: $(judge Compression "50 MB of random data, time / gzip -9" "$t" "at most 1.5" "$t <= 1.5"))"
echo "    tarven at $speed MB/s (target at least 500: $(judge Compression "50 MB of random data at level 5, MB/s" "$speed" "at least 500" "$speed >= 500"))"
printf '    archive %s bytes, %.4f%% larger than the data (target at most 0.1%%: %s)\n' \
  "$(size "$work/random.ace")" "$grow" "$(judge Compression "50 MB of random data, growth in %" "$(printf %.4f "$grow")" "at most 0.1" "$grow <= 0.1")"
echo

# ---- one package of 1 GB on every core ----------------------------------------------
# The mixed tree's tar repeated to 1 GB (its size depends on /usr). tarven
# cuts one member into pieces for at most six threads: it and pigz -9 run on
# the same cores, as many as tarven takes.
tar_size=$(size "$work/mixed.tar")
for ((k = 0; k < (1000000000 + tar_size - 1) / tar_size; k++)); do cat "$work/mixed.tar"; done |
  head -c 1000000000 >"$work/big.bin" || true
cores=$(nproc)
((cores > 6)) && cores=6
on_cores="taskset -c 0-$((cores - 1))"
echo "(9) A package of 1 GB ($(size "$work/big.bin") bytes, the mixed tree's tar repeated) on $cores cores"
if command -v pigz >/dev/null; then
  declare -a ace_big pigz_big
  for ((r = 0; r < rounds; r++)); do
    t0=$(now)
    $on_cores "$tarven" ace a -f -j "$cores" "$work/big.ace" "$work/big.bin" >/dev/null
    ace_big+=("$(calc "$(now) - $t0")")
    t0=$(now)
    $on_cores pigz -9 -p "$cores" -c "$work/big.bin" >"$work/big.gz"
    pigz_big+=("$(calc "$(now) - $t0")")
  done
  ta=$(median "${ace_big[@]}")
  tp=$(median "${pigz_big[@]}")
  t=$(ratio "$ta" "$tp")
  echo "    tarven ace a -j $cores ${ta}s ($(size "$work/big.ace") bytes)   pigz -9 -p $cores ${tp}s ($(size "$work/big.gz") bytes)"
  echo "    tarven / pigz -9 = $t (target at most 1.5: $(judge Compression "1 GB package on $cores cores, time / pigz -9" "$t" "at most 1.5" "$t <= 1.5"))"
  rm -f "$work/big.ace" "$work/big.gz"
else
  echo "    pigz is not installed (scripts/deps.sh installs it): the comparison is skipped"
fi
echo

# ---- peak memory ----------------------------------------------------------------
m100=$(peak_mb "$tarven" ace a -f "$work/m.ace" "$mixed")
m1g=$(peak_mb "$tarven" ace a -f "$work/m.ace" "$work/big.bin")
{
  printf 'product = "Mixed"\nversion = "1.0"\ntitle = "Mixed"\ndestination = '"'"'C:\\MIXED'"'"'\n'
  for k in 1 2 3 4; do printf '[[package]]\nname = "Mixed %d"\nsource = "mixed"\n' "$k"; done
} >"$work/MIXED.toml"
mbuild=$(peak_mb "$tarven" build "$work/MIXED.toml" -o "$work/mixed.exe")
rm -f "$work/big.bin" "$work/m.ace" "$work/mixed.exe"
echo "(10) Peak memory of the compressor (/usr/bin/time -v, maximum resident set size)"
echo "    ace a of the mixed tree:          ${m100} MB (target under 128 MB: $(judge Memory "ace a of the mixed tree, MB" "$m100" "under 128" "$m100 < 128"))"
echo "    ace a of one 1 GB file:           ${m1g} MB (target under 128 MB: $(judge Memory "ace a of one 1 GB file, MB" "$m1g" "under 128" "$m1g < 128"))"
echo "    build of four mixed packages:     ${mbuild} MB (target under 128 MB: $(judge Memory "build of four mixed packages, MB" "$mbuild" "under 128" "$mbuild < 128"))"
