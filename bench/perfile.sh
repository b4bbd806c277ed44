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
set -euo pipefail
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
seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null
  t1=$(date +%s.%N)
  calc "$t1 - $t0"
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

# The same files must come out of each.
check() {
  local name=$1
  clean
  acex "$name" >/dev/null 2>&1 || { echo "tarven ace x of $name failed"; exit 1; }
  diff -r "$work/src/$name" "$work/out/$name" >/dev/null || { echo "tarven ace x of $name differs"; exit 1; }
  clean
  install "$name" >/dev/null 2>&1 || { echo "the installer of $name failed"; exit 1; }
  diff -r "$work/src/$name" "$work/system/drives/c/BENCH" >/dev/null || { echo "the installer of $name differs"; exit 1; }
}

# Median seconds of each tool over alternating runs: tar -xzf, zstd | tar,
# ace x, installer.
declare -A took
tools=(untar unzstd acex install)
race() {
  local name=$1 tool run
  local -A times=([untar]="" [unzstd]="" [acex]="" [install]="")
  for ((run = 0; run < runs; run++)); do
    for tool in "${tools[@]}"; do
      clean
      times[$tool]+=" $(seconds "$tool" "$name")"
    done
  done
  # shellcheck disable=SC2086
  for tool in "${tools[@]}"; do took[$name.$tool]=$(median ${times[$tool]}); done
}

show() {
  local name=$1 files=$2 target=$3
  local tar=${took[$name.untar]} zst=${took[$name.unzstd]} ace=${took[$name.acex]} inst=${took[$name.install]}
  local fastest
  fastest=$(printf '%s\n' "$tar" "$zst" | sort -g | head -1)
  printf '    %-22s %7d files  tar -xzf %7.3fs  zstd|tar %7.3fs  ace x %7.3fs (%s)  installer %7.3fs (%s)\n' "$name" "$files" \
    "$tar" "$zst" "$ace" "$(ratio "$ace" "$tar" 2)" "$inst" "$(ratio "$inst" "$tar" 2)"
  printf '      per file: fastest peer %.1f us, ace x %.1f us (%s), installer %.1f us (%s)\n' \
    "$(calc "$fastest / $files * 1e6")" "$(calc "$ace / $files * 1e6")" "$(ratio "$ace" "$fastest" 2)" \
    "$(calc "$inst / $files * 1e6")" "$(ratio "$inst" "$fastest" 2)"
  if [ -n "$target" ]; then
    echo "      target ace x and installer at most ${target} x tar: ace x $(verdict "$ace <= $target * $tar"), installer $(verdict "$inst <= $target * $tar")"
  fi
}

echo "Per-file cost: medians of $runs alternating runs each into a fresh directory; (ratio to tar -xzf)"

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
for count in 2000 20000 100000; do
  flat "$count"
  pack "flat$count"
  check "flat$count"
  race "flat$count"
  target=""
  [ "$count" = 20000 ] && target=2.0
  show "flat$count" "$count" "$target"
done
for tool in acex install; do
  per=()
  for count in 2000 20000 100000; do per+=("$(calc "${took[flat$count.$tool]} / $count")"); done
  low=$(printf '%s\n' "${per[@]}" | sort -g | head -1)
  high=$(printf '%s\n' "${per[@]}" | sort -g | tail -1)
  printf '      %-9s time per file at 2,000 / 20,000 / 100,000 files: %.1f / %.1f / %.1f us, spread %s (target at most 1.5: %s)\n' \
    "$tool" "$(calc "${per[0]} * 1e6")" "$(calc "${per[1]} * 1e6")" "$(calc "${per[2]} * 1e6")" \
    "$(ratio "$high" "$low" 2)" "$(verdict "$high <= 1.5 * $low")"
done
rm -rf "$work/src/flat"* "$work/out" "$work/system"
}
wanted flat && flat_corpora

# ---- 20,000 files of 200 bytes in 100 directories ------------------------------------------
dirs_corpus() {
dirs_tree "$work/src/dirs"
pack dirs
check dirs
race dirs
show dirs 20000 ""
rm -rf "$work/src/dirs"
}
wanted dirs && dirs_corpus

# ---- the C++ standard headers ----------------------------------------------------------------
cxx_corpus() {
headers=$(ls -d /usr/include/c++/* | sort -V | tail -1)
mkdir -p "$work/src/cxx"
cp -r "$headers/." "$work/src/cxx/"
pack cxx
check cxx
race cxx
show cxx "$(find "$work/src/cxx" -type f | wc -l)" ""
echo "      target installer at most 1.0 x tar: $(verdict "${took[cxx.install]} <= ${took[cxx.untar]}")"
rm -rf "$work/src/cxx"
}
wanted cxx && cxx_corpus

# ---- 100 MB of files from /usr ---------------------------------------------------------------
mixed_corpus() {
mixed_tree "$work/src/mixed"
pack mixed
check mixed
race mixed
echo "    mixed: $(du -sb "$work/src/mixed" | cut -f1) bytes of files from /usr"
show mixed "$(find "$work/src/mixed" -type f | wc -l)" 1.0
}
wanted mixed && mixed_corpus
rm -rf "$work"
