#!/usr/bin/env bash
# Builds the sample installer, installs it on a fresh emulated OS/2 system in
# the text display and shows what the installation changed.
#   scripts/demo.sh [BUILD_DIR]      (make demo passes build)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
tarven="$build/bin/tarven"
installer="$build/demo/SAMPLE.EXE"
system="$build/demo-system"

mkdir -p "$build/demo"
"$tarven" build "$here/examples/sample/INSTALLER.toml" -o "$installer"
rm -rf "$system"
"$tarven" system init "$system"
boot="$system/drives/c"

if [ -t 0 ] && [ -t 1 ]; then
  echo "Starting the installer in the text display; follow the wizard."
  echo "Keys: Enter presses the button in reverse video (the wizard starts on Next >), Tab moves"
  echo "to the next control, Up and Down move in a list, Space marks a line, Esc is Cancel or No."
  read -r -p "Press Enter to start. " _
  TARVEN_DISPLAY=tty TARVEN_SYSTEM="$system" "$installer" || echo "The installer ended with exit code $?."
else
  # No terminal to type in: the same installation, answered by a script
  # (both packages, the first drive, the default destination, Yes to the
  # desktop objects and to CONFIG.SYS).
  echo "Standard input or output is not a terminal: running the installer unattended with a script."
  script="$build/demo/answers.txt"
  cat >"$script" <<'STEPS'
press 256 260
select 305 306 0 1
press 305 313
cursor 311 312 0
press 311 313
press 300 304
press 256 260
answer yes
answer yes
press 256 260
STEPS
  TARVEN_DISPLAY="script:$script" TARVEN_SYSTEM="$system" "$installer" </dev/null ||
    echo "The installer ended with exit code $?."
fi

echo
echo "== Install log (C:\\OS2\\INSTALL\\TARVIX.LOG)"
if [ -f "$boot/OS2/INSTALL/TARVIX.LOG" ]; then
  tr -d '\r' <"$boot/OS2/INSTALL/TARVIX.LOG"
else
  echo "(no install log was written)"
fi
echo
echo "== CONFIG.SYS against its backup CONFIG.NST"
if [ -f "$boot/CONFIG.NST" ]; then
  diff <(tr -d '\r' <"$boot/CONFIG.NST") <(tr -d '\r' <"$boot/CONFIG.SYS") || true
else
  echo "(CONFIG.SYS was not changed)"
fi
echo
echo "== Desktop objects"
"$tarven" system --system "$system" objects
