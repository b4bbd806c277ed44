#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and
# this machine lacks. Quiet when everything is there; apt runs only when
# something is missing.
set -euo pipefail
need=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev
      libtomlplusplus-dev libcli11-dev tmux clang
      libfltk1.3-dev libgdk-pixbuf-2.0-dev xvfb xdotool x11-apps imagemagick xz-utils gzip tar time
      libdeflate-tools zstd pigz)

# Without dpkg the packages cannot be looked at: name them, and check the
# programs the build runs, so that a missing one is said plainly.
if ! command -v dpkg-query >/dev/null; then
  absent=()
  for tool in cmake ninja g++ clang++ pkg-config tmux Xvfb xdotool; do
    command -v "$tool" >/dev/null || absent+=("$tool")
  done
  [ ${#absent[@]} -eq 0 ] && exit 0
  echo "scripts/deps.sh: no dpkg on this machine, so nothing was installed." >&2
  echo "Missing: ${absent[*]}." >&2
  echo "Install with your package manager what these Debian packages hold:" >&2
  echo "  ${need[*]} and the sanitizer and libFuzzer runtime of your clang." >&2
  exit 1
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

install() {
  echo "Installing from Debian: $*"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

missing=()
for p in "${need[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"

# The sanitizer and libFuzzer runtimes of the clang that is installed.
runtime="libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
installed "$runtime" || install "$runtime"
