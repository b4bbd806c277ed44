#!/usr/bin/env bash
# The cost per file: tarven ace x and the unattended installer against
# tar -xzf and zstd -dc | tar -x of the same files, each into a fresh
# directory, on trees of many
# small files and on real trees. Runs alternate between the tools and the
# medians are compared, so that a slow moment of the shared machine falls on
# all of them alike.
#   bench/perfile.sh BUILD_DIR [RUNS [CORPORA]]     (bench/run.sh calls it)
# CORPORA picks some of: flat (2,000, 20,000 and 100,000 files in one
# directory), dirs (20,000 files in 100 directories), cxx (the C++ headers),
# mixed (about 100 MB of /usr, its real size printed); all by default.
# The C++ headers, the 100 directories and the mixed tree race again on one
# CPU (taskset -c 0, or the first CPU the benchmark may use), where the
# installer's threads cannot hide their cost on other cores. Each run's CPU
# time (user and system, all its processes) is kept beside its wall time.
set -euo pipefail
# Times are read with a decimal point whatever the user's locale.
export LC_ALL=C
build=${1:-build-bench}
build=$(cd "$build" && pwd)
runs=${2:-5}
corpora=${3:-flat dirs cxx mixed}
wanted() { [[ " $corpora " == *" $1 "* ]]; }
tarven="$build/bin/tarven"
work="$build/bench-perfile"
rm -rf "$work"
mkdir -p "$work"

. "$(dirname "$0")/common.sh"
# one_run CPUS TOOL NAME: "WALL CPU STATUS" of one run of the tool, in
# seconds and its exit code, on the CPUs given (all where empty); the shell
# that times it is moved to them first, so that the tool and all its
# processes start there.
one_run() {
  local cpus=$1 TIMEFORMAT='%3U %3S' t0 t1 user sys
  shift
  if [ -n "$cpus" ] && ! taskset -cp "$cpus" "$BASHPID" >/dev/null; then
    echo "0 0 125"
    return
  fi
  t0=$EPOCHREALTIME
  local status=0
  { time "$@" >/dev/null 2>&1 </dev/null; } 2>"$work/cpu.txt" || status=$?
  t1=$EPOCHREALTIME
  read -r user sys <"$work/cpu.txt"
  echo "$(calc "$t1 - $t0") $(calc "$user + $sys") $status"
}

# ---- corpora: a directory below $work/src, packed three ways ------------------------------
# name: the corpus; its files are in $work/src/name.
pack() {
  local name=$1
  tar -czf "$work/$name.tar.gz" -C "$work/src" "$name"
  tar -cf - -C "$work/src" "$name" | zstd -q -3 -T0 >"$work/$name.tar.zst"
  (cd "$work/src" && "$tarven" ace a "$work/$name.ace" "$name" >/dev/null)
  bench_installer "$tarven" Bench "src/$name" "$work/$name.exe"
}

unattended_answers "$work/answers.txt"

# Each tool starts from an empty directory; the removal of the last run's
# files is not timed.
clean() { rm -rf "$work/out" "$work/system"; mkdir -p "$work/out"; }
untar() { tar -xzf "$work/$1.tar.gz" -C "$work/out"; }
unzstd() { zstd -dcq "$work/$1.tar.zst" | tar -xf - -C "$work/out"; }
acex() { "$tarven" ace x "$work/$1.ace" -d "$work/out"; }
# The emulated system's set-up is part of the installation's time.
install() {
  "$tarven" system init "$work/system"
  TARVEN_SYSTEM="$work/system" TARVEN_DISPLAY="script:$work/answers.txt" "$work/$1.exe"
}

# The same files must come out of each: the output of the first timed run
# of ace x and of the installer on every core is compared with the source,
# untimed.
verify() {
  local name=$1 tool=$2 out
  case $tool in
    acex) out="$work/out/$name" ;;
    install) out="$work/system/drives/c/BENCH" ;;
    *) return 0 ;;
  esac
  diff -r "$work/src/$name" "$out" >/dev/null || { echo "$tool of $name: the files differ from the source"; exit 1; }
}

# race NAME [CPUS]: the median wall and CPU seconds of each tool (tar -xzf,
# zstd | tar, ace x, installer) over alternating runs, as took[KEY.TOOL]
# and cpu[KEY.TOOL], where KEY is NAME, or NAME/1 for the runs on one CPU.
declare -A took cpu
tools=(untar unzstd acex install)
race() {
  local name=$1 cpus=${2:-} key=$1 tool run wall used status
  [ -z "$cpus" ] || key="$name/1"
  local -A walls=() used_cpu=()
  for ((run = 0; run < runs; run++)); do
    for tool in "${tools[@]}"; do
      clean
      read -r wall used status <<<"$(one_run "$cpus" "$tool" "$name")"
      [ "${status:-1}" = 0 ] || { echo "$tool of $name failed (exit code ${status:-unknown})"; exit 1; }
      ((run > 0)) || [ -n "$cpus" ] || verify "$name" "$tool"
      walls[$tool]+=" $wall"
      used_cpu[$tool]+=" $used"
    done
  done
  # shellcheck disable=SC2086
  for tool in "${tools[@]}"; do
    took[$key.$tool]=$(median ${walls[$tool]})
    cpu[$key.$tool]=$(median ${used_cpu[$tool]})
  done
}

fastest_peer() { printf '%s\n' "${took[$1.untar]}" "${took[$1.unzstd]}" | sort -g | head -1; }

# show KEY FILES: the medians of one race, per run and per file.
show() {
  local key=$1 files=$2
  local tar=${took[$key.untar]} zst=${took[$key.unzstd]} ace=${took[$key.acex]} inst=${took[$key.install]}
  local fastest
  fastest=$(fastest_peer "$key")
  printf '    %-22s %7d files  tar -xzf %7.3fs  zstd|tar %7.3fs  ace x %7.3fs (%s)  installer %7.3fs (%s)\n' "$key" "$files" \
    "$tar" "$zst" "$ace" "$(ratio "$ace" "$tar" 2)" "$inst" "$(ratio "$inst" "$tar" 2)"
  printf '      per file: fastest peer %.1f us, ace x %.1f us (%s), installer %.1f us (%s)\n' \
    "$(calc "$fastest / $files * 1e6")" "$(calc "$ace / $files * 1e6")" "$(ratio "$ace" "$fastest" 2)" \
    "$(calc "$inst / $files * 1e6")" "$(ratio "$inst" "$fastest" 2)"
  printf '      CPU time: tar -xzf %.3fs  zstd|tar %.3fs  ace x %.3fs  installer %.3fs (%s of ace x)\n' \
    "${cpu[$key.untar]}" "${cpu[$key.unzstd]}" "${cpu[$key.acex]}" "${cpu[$key.install]}" \
    "$(ratio "${cpu[$key.install]}" "${cpu[$key.acex]}" 2)"
}

tool_name() { case $1 in acex) echo "ace x" ;; install) echo "installer" ;; *) echo "$1" ;; esac; }

# Targets against tar -xzf: judge_tar KEY LABEL TOOLS LIMIT.
judge_tar() {
  local key=$1 label=$2 limit=$4 tool line="" r
  for tool in $3; do
    r=$(ratio "${took[$key.$tool]}" "${took[$key.untar]}" 2)
    line+="${line:+, }$(tool_name "$tool") $r $(judge "Per file, all cores" "$label: $(tool_name "$tool") / tar -xzf" "$r" "at most $limit" "$r <= $limit")"
  done
  echo "      target at most $limit x tar -xzf: $line"
}

# The installer against the fastest peer on every core: judge_peer KEY LABEL.
judge_peer() {
  local r
  r=$(ratio "${took[$1.install]}" "$(fastest_peer "$1")" 2)
  echo "      target installer at most 1.0 x the fastest peer: $r $(judge "Per file, all cores" "$2: installer / fastest peer" "$r" "at most 1.0" "$r <= 1.0")"
}

# On one CPU the installer against its own engine and the fastest peer:
# judge_one_cpu NAME LABEL.
judge_one_cpu() {
  local key="$1/1" label=$2 engine peer
  engine=$(ratio "${took[$key.install]}" "${took[$key.acex]}" 2)
  peer=$(ratio "${took[$key.install]}" "$(fastest_peer "$key")" 2)
  echo "      targets on one CPU: installer at most 1.15 x ace x: $engine $(judge "Per file, one CPU" "$label: installer / ace x" "$engine" "at most 1.15" "$engine <= 1.15"),"
  echo "        at most 1.3 x the fastest peer: $peer $(judge "Per file, one CPU" "$label: installer / fastest peer" "$peer" "at most 1.3" "$peer <= 1.3")"
}

# race_both NAME FILES: the race on every core, then on one CPU.
race_both() {
  race "$1"
  show "$1" "$2"
  race "$1" "$one_cpu"
  show "$1/1" "$2"
}

# One CPU: CPU 0, or the first this process may use where it may not.
one_cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')

echo "Per-file cost: medians of $runs alternating runs each into a fresh directory; (ratio to tar -xzf);"
echo "NAME/1: the same on one CPU (taskset -c $one_cpu)"

# ---- small files in one directory ----------------------------------------------------------
flat() {
  local count=$1 dir="$work/src/flat$1"
  mkdir -p "$dir"
  python3 - "$dir" "$count" <<'PY'
import os, random, sys
d, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(n)
pool = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 \n") for _ in range(1 << 16))
for i in range(n):
    at = rng.randrange(len(pool) - 200)
    with open(os.path.join(d, "File%06d.txt" % i), "w") as f:
        f.write(pool[at:at + 200])
PY
}
flat_corpora() {
  local count tool per low high spread
  for count in 2000 20000 100000; do
    flat "$count"
    pack "flat$count"
    race "flat$count"
    show "flat$count" "$count"
    [ "$count" != 20000 ] || judge_tar flat20000 "20,000 files in one directory" "acex install" 2.0
    [ "$count" != 100000 ] || judge_peer flat100000 "100,000 files in one directory"
    rm -rf "$work/src/flat$count" "$work/flat$count".*
  done
  for tool in acex install; do
    per=()
    for count in 2000 20000 100000; do per+=("$(calc "${took[flat$count.$tool]} / $count")"); done
    low=$(printf '%s\n' "${per[@]}" | sort -g | head -1)
    high=$(printf '%s\n' "${per[@]}" | sort -g | tail -1)
    spread=$(ratio "$high" "$low" 2)
    printf '      %-9s time per file at 2,000 / 20,000 / 100,000 files: %.1f / %.1f / %.1f us, spread %s (target at most 1.5: %s)\n' \
      "$tool" "$(calc "${per[0]} * 1e6")" "$(calc "${per[1]} * 1e6")" "$(calc "${per[2]} * 1e6")" \
      "$spread" "$(judge "Per file, all cores" "$(tool_name "$tool") time per file, most / least of the three flat sets" "$spread" "at most 1.5" "$spread <= 1.5")"
  done
  rm -rf "$work/out" "$work/system"
}
wanted flat && flat_corpora

# ---- 20,000 files of 200 bytes in 100 directories ------------------------------------------
dirs_corpus() {
  dirs_tree "$work/src/dirs"
  pack dirs
  race_both dirs 20000
  judge_peer dirs "20,000 files in 100 directories"
  judge_one_cpu dirs "20,000 files in 100 directories"
  rm -rf "$work/src/dirs" "$work"/dirs.*
}
wanted dirs && dirs_corpus

# ---- the C++ standard headers ----------------------------------------------------------------
cxx_corpus() {
  local headers
  headers=$(ls -d /usr/include/c++/* | sort -V | tail -1)
  mkdir -p "$work/src/cxx"
  cp -r "$headers/." "$work/src/cxx/"
  pack cxx
  race_both cxx "$(find "$work/src/cxx" -type f | wc -l)"
  judge_tar cxx "C++ headers" install 1.0
  judge_peer cxx "C++ headers"
  judge_one_cpu cxx "C++ headers"
  rm -rf "$work/src/cxx" "$work"/cxx.*
}
wanted cxx && cxx_corpus

# ---- 100 MB of files from /usr ---------------------------------------------------------------
mixed_corpus() {
  mixed_tree "$work/src/mixed"
  pack mixed
  echo "    mixed: $(du -sb "$work/src/mixed" | cut -f1) bytes of files from /usr"
  race_both mixed "$(find "$work/src/mixed" -type f | wc -l)"
  judge_tar mixed "mixed tree" "acex install" 1.0
  judge_peer mixed "mixed tree"
  judge_one_cpu mixed "mixed tree"
}
wanted mixed && mixed_corpus
rm -rf "$work"
