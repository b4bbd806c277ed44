#!/usr/bin/env bash
# Size, speed and memory of tarven against gzip, xz and tar, all measured in
# this one run on the same corpus: the C++ standard library headers packed as
# one tar, and the libstdc++ shared library; then the cost per file against
# tar on trees of many files (bench/perfile.sh), the fixed cost of a run
# (bench/startup.sh), the installer's check of its own file
# (bench/integrity.sh), the compressor against its
# peers (bench/compressor.sh), and decoding against gzip, libdeflate and zstd
# on that corpus and five larger sets (bench/decode-peers.sh). At the end
# every target of the run stands in one table per area (size, compression,
# memory, decoding, installation, per file on every core and on one CPU),
# with its figure and MET or MISSED, and the time each part took.
#   bench/run.sh BUILD_DIR        (make bench passes build-bench)
# For a quick look at the scripts themselves: PERFILE_RUNS and
# PERFILE_CORPORA (bench/perfile.sh's RUNS and CORPORA), STARTUP_RUNS,
# INTEGRITY_RUNS, BENCH_ROUNDS (bench/compressor.sh) and DECODE_ROUNDS
# (bench/decode-peers.sh) set fewer runs.
set -euo pipefail
build=${1:-build-bench}
build=$(cd "$build" && pwd)
tarven="$build/bin/tarven"
work="$build/bench-work"
rm -rf "$work"
mkdir -p "$work/corpus"

# ---- the corpus -----------------------------------------------------------------
headers=$(ls -d /usr/include/c++/* | sort -V | tail -1)
tar -cf "$work/corpus/cxx-headers.tar" -C "$(dirname "$headers")" "$(basename "$headers")"
libstd=$(ls /usr/lib/x86_64-linux-gnu/libstdc++.so.6.* | sort -V | tail -1)
cp "$libstd" "$work/corpus/libstdc++.so.6"
files=("$work/corpus/cxx-headers.tar" "$work/corpus/libstdc++.so.6")
corpus_bytes=$(cat "${files[@]}" | wc -c)

. "$(dirname "$0")/common.sh"
# The targets the parts judge, gathered for the tables at the end.
export BENCH_TARGETS="$work/targets.tsv"
: >"$BENCH_TARGETS"
# The mixed tree from /usr is copied once; the parts take hard links of it.
mixed_tree "$work/mixed"
export BENCH_MIXED="$work/mixed"
# Best wall time of n runs of a command, in seconds. The runs of a tenth of
# a second or less take five: one slow run in three is common on a shared
# machine, and it decides a ratio to another tool's best.
best_of() {
  local n=$1 best="" t0 t1 t
  shift
  for ((run = 0; run < n; run++)); do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    t=$(calc "$t1 - $t0")
    if [ -z "$best" ] || holds "$t < $best"; then best=$t; fi
  done
  printf '%.3f' "$best"
}

echo "Corpus: the C++ headers of $headers as one tar ($(size "${files[0]}") bytes) and"
echo "        $(basename "$libstd") ($(size "${files[1]}") bytes); $corpus_bytes bytes in all."
echo

# ---- (1) archive size and (2) compression time -----------------------------------------
ace="$work/corpus.ace"
ace_time=$(best_of 3 "$tarven" ace a -f "$ace" "${files[@]}")
gzip_time=$(best_of 3 sh -c "gzip -9 -c '${files[0]}' '${files[1]}' >'$work/corpus.gz'")
xz -6 -c "${files[@]}" >"$work/corpus.xz"
ace_size=$(size "$ace")
gzip_size=$(size "$work/corpus.gz")
xz_size=$(size "$work/corpus.xz")
echo "(1) Archive size, tarven ace a at the default level (solid, one archive of both files)"
printf '    tarven %10d   gzip -9 %10d   xz -6 %10d\n' "$ace_size" "$gzip_size" "$xz_size"
r=$(ratio "$ace_size" "$gzip_size")
echo "    tarven / gzip -9 = $r (target at most 0.90: $(judge Size "corpus at the default level, tarven / gzip -9" "$r" "at most 0.90" "$r <= 0.90"))"
echo "    tarven / xz -6   = $(ratio "$ace_size" "$xz_size")"
for f in "${files[@]}"; do
  "$tarven" ace a -f "$work/one.ace" "$f" >/dev/null
  printf '    %-16s tarven / gzip -9 = %s, tarven / xz -6 = %s\n' "$(basename "$f")" \
    "$(ratio "$(size "$work/one.ace")" "$(gzip -9 -c "$f" | wc -c)")" \
    "$(ratio "$(size "$work/one.ace")" "$(xz -6 -c "$f" | wc -c)")"
done
for level in 1 9; do
  t=$(best_of 3 "$tarven" ace a -f -l "$level" "$work/level.ace" "${files[@]}")
  printf '    level %d: %d bytes (%s of gzip -9) in %ss\n' "$level" "$(size "$work/level.ace")" \
    "$(ratio "$(size "$work/level.ace")" "$gzip_size")" "$t"
done
echo
echo "(2) Compression time (best of three)"
echo "    tarven ace a ${ace_time}s   gzip -9 ${gzip_time}s   tarven / gzip -9 = $(ratio "$ace_time" "$gzip_time")"
echo

# ---- (3) decoding throughput ------------------------------------------------------------
ace_decode=$(best_of 5 "$tarven" ace t "$ace")
gzip_decode=$(best_of 5 gzip -dc "$work/corpus.gz")
echo "(3) Decoding (best of five): tarven ace t against gzip -dc of the same data"
printf '    tarven %.1f MB/s (%ss)   gzip -dc %.1f MB/s (%ss)\n' \
  "$(calc "$corpus_bytes / $ace_decode / 1000000")" "$ace_decode" \
  "$(calc "$corpus_bytes / $gzip_decode / 1000000")" "$gzip_decode"
r=$(ratio "$gzip_decode" "$ace_decode")
echo "    throughput tarven / gzip = $r (target at least 1: $(judge Decoding "corpus, throughput tarven ace t / gzip -dc" "$r" "at least 1" "$r >= 1"))"
echo

# ---- (4) installation and (5) the installer's memory ---------------------------------------
bench_installer "$tarven" Corpus corpus "$work/corpus.exe"
unattended_answers "$work/answers.txt"
install_once() {
  rm -rf "$work/system"
  "$tarven" system init "$work/system" >/dev/null
  TARVEN_SYSTEM="$work/system" TARVEN_DISPLAY="script:$work/answers.txt" "$@" </dev/null
}
tar -cf - -C "$work" corpus | gzip -9 >"$work/corpus.tar.gz"
untar_once() { rm -rf "$work/untar"; mkdir -p "$work/untar"; tar -xzf "$work/corpus.tar.gz" -C "$work/untar"; }
install_time=$(best_of 5 install_once "$work/corpus.exe")
for f in "${files[@]}"; do
  cmp -s "$f" "$work/system/drives/c/CORPUS/$(basename "$f")" || { echo "installed $(basename "$f") differs"; exit 1; }
done
tar_time=$(best_of 5 untar_once)
r=$(ratio "$install_time" "$tar_time")
echo "(4) Unattended installation through the script display against tar -xzf (best of five)"
echo "    installer ${install_time}s (system set-up included)   tar -xzf ${tar_time}s"
echo "    installer / tar = $r (target at most 1.2: $(judge Installation "corpus, unattended installer / tar -xzf" "$r" "at most 1.2" "$r <= 1.2"))"
echo

install_once /usr/bin/time -v "$work/corpus.exe" 2>"$work/time.txt" >/dev/null
peak_kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
peak_mb=$(calc "$peak_kb / 1024")
echo "(5) The installer's peak memory (/usr/bin/time -v, maximum resident set size)"
printf '    %.1f MB (target under 16 MB: %s)\n' "$peak_mb" "$(judge Installation "installer's peak memory, MB" "$(printf %.1f "$peak_mb")" "under 16" "$peak_mb < 16")"
echo
# Each part's own time, for the line at the end.
declare -a took_parts
part() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  took_parts+=("$name $((SECONDS - start))s")
}
took_parts+=("size, speed and the installation ${SECONDS}s")
echo "(6) Per file: many small files, the C++ headers as a tree and about 100 MB from /usr"
part "per file" "$(dirname "$0")/perfile.sh" "$build" "${PERFILE_RUNS:-5}" "${PERFILE_CORPORA:-flat dirs cxx mixed}"
echo
part "start-up" "$(dirname "$0")/startup.sh" "$build" "${STARTUP_RUNS:-41}"
echo
part "check of the installer file" "$(dirname "$0")/integrity.sh" "$build" "${INTEGRITY_RUNS:-7}"
echo
part "compressor" "$(dirname "$0")/compressor.sh" "$tarven" "$work" "${files[@]}"
echo
part "decoding" "$(dirname "$0")/decode-peers.sh" "$tarven" "$work/decode" "${files[@]}"

for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo
  echo "== $(basename "$b")"
  "$b"
done

echo
echo "== Every target of this run, by area"
awk -F '\t' '
  BEGIN {
    n = split("Size|Compression|Memory|Decoding|Installation|Per file, all cores|Per file, one CPU", first, "|")
    for (k = 1; k <= n; k++) { seen[first[k]] = 1; order[++areas] = first[k] }
  }
  !($1 in seen) { seen[$1] = 1; order[++areas] = $1 }
  { n = ++count[$1]; row[$1, n] = sprintf("    %-72s %9s  %-13s %s", $2, $3, $4, $5)
    if ($5 == "MET") met[$1]++ }
  END {
    for (a = 1; a <= areas; a++) {
      name = order[a]
      if (!count[name]) continue
      printf "%s (%d of %d met)\n", name, met[name] + 0, count[name]
      printf "    %-72s %9s  %-13s %s\n", "measure", "figure", "target", "verdict"
      for (n = 1; n <= count[name]; n++) print row[name, n]
    }
  }' "$BENCH_TARGETS"
echo "Time of the parts: ${took_parts[*]/%/,} the whole run ${SECONDS}s"
