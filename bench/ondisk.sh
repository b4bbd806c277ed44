#!/usr/bin/env bash
# The installation's time on a disk file system, where putting data on the
# disk costs what it costs (on tmpfs a sync is free): an ext4 image file,
# itself on a disk file system, mounted on a loop device in a temporary
# directory, removed at the end.
#   bench/ondisk.sh BUILD_DIR PEER_BUILD_DIR [RUNS [CORPORA]]   (as root)
# Three installers race on the same trees in alternating runs, each into a
# fresh system: this build's, the peer build's (an older one, from before
# the syncs), and this build's again with every sync made to return at once
# (bench/nosync.cpp preloaded), which tells the syncs' own cost apart from
# whatever else changed since the peer.
# Each run is timed from the installer's start, with the system made and
# the disk synced before, to the moment its transcript shows the last page's
# "Installation has completed": what this build says is on the disk is on
# it by then, while the peer and the run without syncs leave their files for
# the kernel to write later, as an installer without syncs does. The exit
# after it is not timed (its end waits for the kernel to drop the
# directory watches, a wait of 0 or 15 ms that has nothing to do with the
# disk).
# CORPORA picks some of: dirs (20,000 files of 200 bytes in 100
# directories), cxx (the C++ headers), mixed (100 MB of /usr). IMAGE_DIR
# names where the image goes (by default the first of /var/tmp, BUILD_DIR
# and the temporary directory that is on a disk file system).
set -euo pipefail
here=$(dirname "$0")
fail() { echo "bench/ondisk.sh: $*" >&2; exit 2; }
[ $# -ge 2 ] || fail "usage: bench/ondisk.sh BUILD_DIR PEER_BUILD_DIR [RUNS [CORPORA]]"
build=$(cd "$1" && pwd)
peer=$(cd "$2" && pwd)
runs=${3:-11}
corpora=${4:-dirs cxx mixed}
. "$here/common.sh"

[ "$(id -u)" -eq 0 ] || fail "mounting the ext4 image on a loop device takes root"
for tool in mkfs.ext4 mount umount losetup python3 c++; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

# A directory on a disk file system: an image on tmpfs would make the disk
# itself memory, where a sync costs nothing again.
on_disk() { case $(stat -f -c %T "$1" 2>/dev/null) in tmpfs | ramfs | "") return 1 ;; esac; }
image_dir=""
for dir in ${IMAGE_DIR:-} /var/tmp "$build" "${TMPDIR:-/tmp}"; do
  if [ -d "$dir" ] && [ -w "$dir" ] && on_disk "$dir"; then image_dir=$dir; break; fi
done
[ -n "$image_dir" ] || fail "no directory on a disk file system for the image (set IMAGE_DIR)"

work=$(mktemp -d)
image=$(mktemp -p "$image_dir" tarven-ondisk.XXXXXX)
mounted=""
reader=""
cleanup() {
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  [ -n "$mounted" ] && umount "$work/disk"
  rm -rf "$work" "$image"
}
trap cleanup EXIT
truncate -s 1G "$image"
mkfs.ext4 -q -F "$image" || fail "mkfs.ext4 could not make the image $image"
mkdir "$work/disk"
# Where the machine has no loop devices (a container without them, say)
# the mount fails; it is given a time so that it fails rather than hangs.
if ! timeout 30 mount -o loop "$image" "$work/disk"; then
  fail "the ext4 image could not be mounted on a loop device (no loop devices here, or no right to make one?)"
fi
mounted=1
unattended_answers "$work/answers.txt"
c++ -shared -fPIC -O2 "$here/nosync.cpp" -o "$work/nosync.so"

make_corpus() {
  local name=$1 dir="$work/src/$1"
  mkdir -p "$dir"
  case $name in
    dirs) dirs_tree "$dir" ;;
    cxx) cp -r "$(ls -d /usr/include/c++/* | sort -V | tail -1)/." "$dir/" ;;
    mixed) rm -rf "$dir"; mixed_tree "$dir" ;;
  esac
}

# The transcript goes through a pipe to a reader that notes the time the
# completion text arrives; the script holds the pipe open as a writer too,
# so that the reader is waiting before the clock starts and sees its end
# only once the installer is gone.
stamp_completion() {
  python3 -c '
import sys, time
with open(sys.argv[1], "rb") as pipe:
    open(sys.argv[3], "w").close()
    for line in pipe:
        if b"Installation has completed" in line:
            with open(sys.argv[2], "w") as out:
                out.write("%.6f\n" % time.time())
' "$@"
}

# install EXE NAME [PRELOAD]: seconds from the installer's start to its
# report of completion.
install_on_disk() {
  local exe=$1 name=$2 preload=${3:-} t0 done
  rm -rf "$work/disk/system" "$work/done" "$work/ready" "$work/transcript"
  "$build/bin/tarven" system init "$work/disk/system" >/dev/null
  mkfifo "$work/transcript"
  exec 3<>"$work/transcript"
  stamp_completion "$work/transcript" "$work/done" "$work/ready" 3>&- &
  reader=$!
  while [ ! -e "$work/ready" ]; do sleep 0.01; done
  sync
  t0=$(now)
  env ${preload:+LD_PRELOAD="$preload"} TARVEN_TRANSCRIPT="$work/transcript" TARVEN_SYSTEM="$work/disk/system" \
    TARVEN_DISPLAY="script:$work/answers.txt" "$exe" >/dev/null 2>&1 </dev/null || fail "the installer of $name failed"
  exec 3>&-
  wait "$reader"
  reader=""
  [ -s "$work/done" ] || fail "the installer of $name never said the installation completed"
  done=$(cat "$work/done")
  diff -r "$work/src/$name" "$work/disk/system/drives/c/BENCH" >/dev/null || fail "the installer of $name differs"
  calc "$done - $t0"
}

echo "Installation onto ext4 (loop image in $image_dir): medians of $runs alternating runs, $build against $peer"
echo "and against itself without syncs"
for name in $corpora; do
  make_corpus "$name"
  bench_installer "$build/bin/tarven" Bench "src/$name" "$work/$name.exe"
  bench_installer "$peer/bin/tarven" Bench "src/$name" "$work/$name-peer.exe"
  ours=() theirs=() unsynced=()
  for ((run = 0; run < runs; run++)); do
    theirs+=("$(install_on_disk "$work/$name-peer.exe" "$name")")
    ours+=("$(install_on_disk "$work/$name.exe" "$name")")
    unsynced+=("$(install_on_disk "$work/$name.exe" "$name" "$work/nosync.so")")
  done
  a=$(median "${ours[@]}") b=$(median "${theirs[@]}") c=$(median "${unsynced[@]}")
  printf '    %-6s %6d files  this build %7.3fs  peer %7.3fs  ratio %s (target at most 1.10: %s)\n' "$name" \
    "$(find "$work/src/$name" -type f | wc -l)" "$a" "$b" "$(ratio "$a" "$b")" "$(verdict "$a <= 1.10 * $b")"
  printf '    %-6s %12s  without syncs %7.3fs  ratio %s (the syncs alone)\n' "" "" "$c" "$(ratio "$a" "$c")"
  rm -rf "$work/src/$name" "$work/disk/system"
done
