#!/usr/bin/env bash
# Writes the table through which the installer stub calls the X libraries
# that it loads only when the graphical display is chosen
# (platform/gui/ondemand/xondemand.cpp): for every function of those
# libraries that the toolkit or the display's own objects call, a jump
# through a slot that the loader fills, and the names of the functions and
# of the libraries (their sonames) for the loader.
#   scripts/xcalls.sh OUT.cpp LIB.so... -- ARCHIVE_OR_OBJECT...
set -euo pipefail
out=$1
shift
libraries=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  libraries+=("$1")
  shift
done
[ $# -gt 1 ] || { echo "xcalls.sh: no objects after --" >&2; exit 1; }
shift

sonames=()
declare -A provided
for lib in "${libraries[@]}"; do
  soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
  [ -n "$soname" ] || { echo "xcalls.sh: $lib names no soname" >&2; exit 1; }
  sonames+=("$soname")
  while read -r name; do provided[$name]=1; done < <(nm -D --defined-only "$lib" | awk '$2 == "T" || $2 == "W" || $2 == "i" { sub(/@.*/, "", $3); print $3 }')
done

calls=()
while read -r name; do
  [ -n "${provided[$name]:-}" ] && calls+=("$name")
done < <(nm -u "$@" 2>/dev/null | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u)

{
  echo "// Written by scripts/xcalls.sh; not to be edited."
  echo "extern \"C\" {"
  echo "extern const char* const TarvenXLibraries[] = {"
  for soname in "${sonames[@]}"; do echo "    \"$soname\","; done
  echo "    nullptr};"
  echo "extern const char* const TarvenXCallNames[] = {"
  for name in "${calls[@]}"; do echo "    \"$name\","; done
  echo "    nullptr};"
  echo "void* TarvenXCalls[${#calls[@]}];"
  echo "}"
  echo "asm(\".text\\n\""
  i=0
  for name in "${calls[@]}"; do
    echo "    \".globl $name\\n.type $name, @function\\n$name:\\n  jmp *TarvenXCalls+$((i * 8))(%rip)\\n\""
    i=$((i + 1))
  done
  echo "    \".previous\\n\");"
} >"$out.new"
mv "$out.new" "$out"
