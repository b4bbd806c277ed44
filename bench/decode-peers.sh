#!/usr/bin/env bash
# Decoding time of tarven ace t against gzip -dc, libdeflate-gunzip -c,
# zstd -dc (of zstd -19 and of zstd -3, the fast setting) and lz4 -dc where
# lz4 is installed, side by side in one run on the same data, on six sets:
#   corpus       the benchmark corpus of run.sh
#   mixed        about 100 MB of files from /usr (binaries, libraries, text;
#                less on a small /usr: its real size is printed)
#   text         100 MB of repetitive log text
#   random       50 MB of random bytes (stored by tarven, since they do not shrink)
#   runs         100 MB of runs of one byte
#   small        20,000 small text files
# Every tool decodes the same bytes: tarven its archive of the set, the
# others the set's files as one stream. A time is the median of several rounds,
# and in each round the four tools run one after the other, so that a slow
# spell of the shared machine falls on all of them alike.
# The "fastest" column is the quickest peer of each set.
#   bench/decode-peers.sh TARVEN WORK_DIR [CORPUS_FILE...]
set -euo pipefail
tarven=$1
work=$2
shift 2
corpus_files=("$@")
rounds=${DECODE_ROUNDS:-7}
mkdir -p "$work"

. "$(dirname "$0")/common.sh"

# ---- the sets -------------------------------------------------------------------------

make_mixed() { mixed_tree "$1"; }

# 200 kB of log lines, repeated to 100 MB: long matches from far back.
make_text() {
  local dir=$1
  mkdir -p "$dir"
  awk 'BEGIN {
    srand(7)
    split("GET POST PUT DELETE", verb, " ")
    split("200 200 200 304 404 500", status, " ")
    while (n < 200000) {
      line = sprintf("2026-12-24T%02d:%02d:%02d.%03dZ host%02d app[%d]: %s /api/v1/items/%d status=%s bytes=%d\n",
        int(rand() * 24), int(rand() * 60), int(rand() * 60), int(rand() * 1000), int(rand() * 16),
        1000 + int(rand() * 9000), verb[1 + int(rand() * 4)], int(rand() * 100000),
        status[1 + int(rand() * 6)], int(rand() * 65536))
      printf "%s", line
      n += length(line)
    }
  }' >"$work/log-piece.txt"
  local piece
  piece=$(size "$work/log-piece.txt")
  for ((i = 0; i < 100000000 / piece; i++)); do cat "$work/log-piece.txt"; done >"$dir/app.log"
}

make_random() {
  mkdir -p "$1"
  head -c 50000000 /dev/urandom >"$1/random.bin"
}

# Runs of 4096 bytes of one value each, every value in turn, to 100 MB.
make_runs() {
  local v k
  mkdir -p "$1"
  for ((k = 0; k < 256; k++)); do
    v=$(((k * 37) % 256))
    head -c 4096 /dev/zero | tr '\0' "\\$(printf '%03o' "$v")"
  done >"$work/runs-piece.bin"
  for ((k = 0; k < 95; k++)); do cat "$work/runs-piece.bin"; done >"$1/runs.bin"
}

# 20,000 text files of 100 to 4,000 bytes in 100 directories.
make_small() {
  local dir=$1
  mkdir -p "$dir"
  awk -v dir="$dir" 'BEGIN {
    srand(3)
    split("the of and to in is was for on that with by as at from this which be or are", w, " ")
    for (d = 0; d < 100; d++) system("mkdir -p " dir "/d" d)
    for (f = 0; f < 20000; f++) {
      name = sprintf("%s/d%d/file%05d.txt", dir, f % 100, f)
      want = 100 + int(rand() * 3900); text = ""
      while (length(text) < want) text = text w[1 + int(rand() * 20)] (rand() < 0.1 ? ".\n" : " ")
      printf "%s", substr(text, 1, want) > name
      close(name)
    }
  }'
}

# Packs a set for every tool: the tarven archive of its files, and the same
# files as one stream under gzip -9 (which libdeflate-gunzip reads too) and
# zstd -19, zstd -3 and lz4. Prints the set's bytes. tarven's level 9 archive
# is made too and only its size kept, in the file NAME.l9size, for the check
# that level 9 is never larger than the default level 5.
have_lz4() { command -v lz4 >/dev/null; }
pack_set() {
  local name=$1
  shift
  "$tarven" ace a -f "$work/$name.ace" "$@" >/dev/null
  "$tarven" ace a -f -l 9 "$work/$name.l9.ace" "$@" >/dev/null
  size "$work/$name.l9.ace" >"$work/$name.l9size"
  rm -f "$work/$name.l9.ace"
  find "$@" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat >"$work/$name.stream"
  gzip -9 -c "$work/$name.stream" >"$work/$name.gz"
  zstd -q -19 -T0 -f "$work/$name.stream" -o "$work/$name.zst"
  zstd -q -3 -T0 -f "$work/$name.stream" -o "$work/$name.zst3"
  if have_lz4; then lz4 -q -f "$work/$name.stream" "$work/$name.lz4"; fi
  size "$work/$name.stream"
  rm -f "$work/$name.stream"
}

# ---- timing ---------------------------------------------------------------------------

run_time() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null
  t1=$(now)
  calc "$t1 - $t0"
}
# The median of the lines read, unrounded: decoding times are milliseconds.
exact_median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints one line per set: the median times and the ratios; remembers the
# ratios in the named globals for the verdicts.
measure_set() {
  local name=$1 bytes=$2 r
  local -a tt tg tl tz t3 t4
  "$tarven" ace t "$work/$name.ace" >/dev/null || { echo "tarven ace t fails on the $name set"; exit 1; }
  for ((r = 0; r < rounds; r++)); do
    tt+=("$(run_time "$tarven" ace t "$work/$name.ace")")
    tg+=("$(run_time gzip -dc "$work/$name.gz")")
    tl+=("$(run_time libdeflate-gunzip -c "$work/$name.gz")")
    tz+=("$(run_time zstd -dc "$work/$name.zst")")
    t3+=("$(run_time zstd -dc "$work/$name.zst3")")
    if have_lz4; then t4+=("$(run_time lz4 -dc "$work/$name.lz4")"); fi
  done
  local mt mg ml mz m3 m4=""
  mt=$(printf '%s\n' "${tt[@]}" | exact_median)
  mg=$(printf '%s\n' "${tg[@]}" | exact_median)
  ml=$(printf '%s\n' "${tl[@]}" | exact_median)
  mz=$(printf '%s\n' "${tz[@]}" | exact_median)
  m3=$(printf '%s\n' "${t3[@]}" | exact_median)
  if have_lz4; then m4=$(printf '%s\n' "${t4[@]}" | exact_median); fi
  ratio_gzip=$(printf '%.2f' "$(calc "$mt / $mg")")
  ratio_libdeflate=$(printf '%.2f' "$(calc "$mt / $ml")")
  ratio_zstd=$(printf '%.2f' "$(calc "$mt / $mz")")
  local fastest
  fastest=$(printf '%s\n' "$mg" "$ml" "$mz" "$m3" $m4 | sort -g | head -1)
  speed=$(printf '%.0f' "$(calc "$bytes / $mt / 1000000")")
  local lz4_time="absent" lz4_ratio="absent"
  if [ -n "$m4" ]; then
    lz4_time=$(printf '%6.3fs' "$m4")
    lz4_ratio=$(ratio "$mt" "$m4" 2)
  fi
  printf '    %-7s %10d bytes %5.0f MB/s  tarven %6.3fs  gzip %6.3fs  libdeflate %6.3fs  zstd-19 %6.3fs  zstd-3 %6.3fs  lz4 %s\n' \
    "$name" "$bytes" "$speed" "$mt" "$mg" "$ml" "$mz" "$m3" "$lz4_time"
  printf '            x gzip %s  x libdeflate %s  x zstd-19 %s  x zstd-3 %s  x lz4 %s  x fastest %s\n' \
    "$ratio_gzip" "$ratio_libdeflate" "$ratio_zstd" "$(ratio "$mt" "$m3" 2)" "$lz4_ratio" "$(ratio "$mt" "$fastest" 2)"
}

# ---- the run --------------------------------------------------------------------------

echo "(11) Decoding against the fastest decoders: tarven ace t, gzip -dc, libdeflate-gunzip -c,"
echo "     zstd -dc of zstd -19 and of zstd -3, lz4 -dc$(have_lz4 || echo ' (lz4 not installed)')"
echo "    (medians of $rounds alternating rounds; x = tarven's time over the other's)"
declare -A bytes
bytes[corpus]=$(pack_set corpus "${corpus_files[@]}")
for set in mixed text random runs small; do
  "make_$set" "$work/$set"
  bytes[$set]=$(pack_set "$set" "$work/$set")
  rm -rf "${work:?}/$set"
done

larger=()
for set in corpus mixed text random runs small; do
  l5=$(size "$work/$set.ace")
  l9=$(cat "$work/$set.l9size")
  [ "$(judge Compression "level 9 on the decoding set $set, size / level 5" "$(ratio "$l9" "$l5")" "at most 1" "$l9 <= $l5")" = MET ] ||
    larger+=("$set: level 9 $l9 bytes > level 5 $l5")
done

misses=()
for set in corpus mixed text random runs small; do
  measure_set "$set" "${bytes[$set]}"
  case $set in
    corpus | mixed)
      [ "$(judge Decoding "$set, ace t / libdeflate-gunzip" "$ratio_libdeflate" "at most 1.0" "$ratio_libdeflate <= 1.0")" = MET ] ||
        misses+=("$set: x libdeflate $ratio_libdeflate > 1.0") ;;
    small) small_libdeflate=$ratio_libdeflate ;;
  esac
  case $set in
    small) ;;
    *)
      [ "$(judge Decoding "$set, ace t / gzip -dc" "$ratio_gzip" "at most 0.5" "$ratio_gzip <= 0.5")" = MET ] ||
        misses+=("$set: x gzip $ratio_gzip > 0.5") ;;
  esac
  case $set in
    random | runs)
      [ "$(judge Decoding "$set, ace t in MB/s" "$speed" "at least 2000" "$speed >= 2000")" = MET ] ||
        misses+=("$set: $speed MB/s < 2000") ;;
  esac
done
echo "    targets: at most 1.0 x libdeflate on corpus and mixed; at most 0.5 x gzip but on small;"
echo "             random (stored) and runs at 2000 MB/s or more: $(verdict "${#misses[@]} == 0")"
for m in "${misses[@]}"; do echo "      $m"; done
echo "    small members, each with its own code tables: $small_libdeflate x libdeflate"
echo "             (target at most 1.5: $(judge Decoding "20,000 small members, ace t / libdeflate-gunzip" "$small_libdeflate" "at most 1.5" "$small_libdeflate <= 1.5"))"
echo "    level 9 never larger than level 5 on these six sets: $(verdict "${#larger[@]} == 0")"
for m in "${larger[@]}"; do echo "      $m"; done
