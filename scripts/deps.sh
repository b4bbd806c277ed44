#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and
# this machine lacks. Quiet when everything is there.
set -euo pipefail
need=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev
      libtomlplusplus-dev libcli11-dev tmux clang libclang-rt-14-dev
      libfltk1.3-dev libgdk-pixbuf-2.0-dev xvfb xdotool x11-apps imagemagick xz-utils gzip tar time)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing from Debian: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
