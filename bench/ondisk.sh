#!/usr/bin/env bash
# The installation's time on a disk file system, where putting data on the
# disk costs what it costs (on tmpfs a sync is free): an ext4 image file
# mounted on a loop device in a temporary directory, removed at the end.
# Two builds race on the same trees in alternating runs, each into a fresh
# system, with the disk synced before every run so that one run's writes
# are not left for the next one to pay for.
#   bench/ondisk.sh BUILD_DIR PEER_BUILD_DIR [RUNS [CORPORA]]   (as root)
# CORPORA picks some of: dirs (20,000 files of 200 bytes in 100
# directories), cxx (the C++ headers), mixed (100 MB of /usr).
set -euo pipefail
build=$(cd "$1" && pwd)
peer=$(cd "$2" && pwd)
runs=${3:-7}
corpora=${4:-dirs cxx mixed}
. "$(dirname "$0")/common.sh"

work=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$work/disk"
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 1G "$work/ext4.img"
mkfs.ext4 -q -F "$work/ext4.img"
mkdir "$work/disk"
mount -o loop "$work/ext4.img" "$work/disk"
mounted=1
unattended_answers "$work/answers.txt"

make_corpus() {
  local name=$1 dir="$work/src/$1"
  mkdir -p "$dir"
  case $name in
    dirs) dirs_tree "$dir" ;;
    cxx) cp -r "$(ls -d /usr/include/c++/* | sort -V | tail -1)/." "$dir/" ;;
    mixed) rm -rf "$dir"; mixed_tree "$dir" ;;
  esac
}

# install BUILD NAME: seconds of one installation onto the disk.
install_on_disk() {
  local exe=$1 name=$2 t0 t1
  rm -rf "$work/disk/system"
  sync
  t0=$(now)
  "$build/bin/tarven" system init "$work/disk/system" >/dev/null
  TARVEN_SYSTEM="$work/disk/system" TARVEN_DISPLAY="script:$work/answers.txt" "$exe" >/dev/null 2>&1 </dev/null
  t1=$(now)
  diff -r "$work/src/$name" "$work/disk/system/drives/c/BENCH" >/dev/null || { echo "the installer of $name differs" >&2; exit 1; }
  calc "$t1 - $t0"
}

echo "Installation onto ext4 (loop image): medians of $runs alternating runs, $build against $peer"
for name in $corpora; do
  make_corpus "$name"
  bench_installer "$build/bin/tarven" Bench "src/$name" "$work/$name.exe"
  bench_installer "$peer/bin/tarven" Bench "src/$name" "$work/$name-peer.exe"
  ours=() theirs=()
  for ((run = 0; run < runs; run++)); do
    theirs+=("$(install_on_disk "$work/$name-peer.exe" "$name")")
    ours+=("$(install_on_disk "$work/$name.exe" "$name")")
  done
  a=$(median "${ours[@]}") b=$(median "${theirs[@]}")
  printf '    %-6s %7d files  this build %7.3fs  peer %7.3fs  ratio %s (target at most 1.10: %s)\n' "$name" \
    "$(find "$work/src/$name" -type f | wc -l)" "$a" "$b" "$(ratio "$a" "$b")" "$(verdict "$a <= 1.10 * $b")"
  rm -rf "$work/src/$name" "$work/disk/system"
done
