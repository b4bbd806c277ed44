# What the benchmark scripts share: arithmetic on timings, verdicts, and the
# one mixed tree of about 100 MB from /usr that every comparison uses.
#   . "$(dirname "$0")/common.sh"

calc() { awk "BEGIN { print $* }"; }
holds() { awk "BEGIN { exit !($*) }"; }
verdict() { if holds "$1"; then echo "MET"; else echo "MISSED"; fi; }
size() { wc -c <"$1" | tr -d ' '; }
now() { date +%s.%N; }
# ratio A B [DIGITS]: A / B with three decimals unless told.
ratio() { printf "%.${3:-3}f" "$(calc "$1 / $2")"; }
# judge AREA MEASURE FIGURE GOAL CONDITION: prints MET or MISSED for the
# condition, and keeps the target with its figure in the file $BENCH_TARGETS
# where it is set, for the tables bench/run.sh shows at its end, one per
# area in the order areas first come up.
judge() {
  local v
  v=$(verdict "$5")
  if [ -n "${BENCH_TARGETS:-}" ]; then printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$v" >>"$BENCH_TARGETS"; fi
  echo "$v"
}
# The median of the numbers given, with three decimals.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench_installer TARVEN PRODUCT SOURCE EXE: an installer of one package,
# the files below SOURCE (relative to the description, which is written
# beside EXE), installed to C:\PRODUCT.
bench_installer() {
  local tarven=$1 product=$2 source=$3 exe=$4
  local toml="${exe%.*}.toml"
  cat >"$toml" <<TOML
product = "$product"
version = "1.0"
title = "$product Installer"
destination = 'C:\\${product^^}'
[[package]]
name = "$product"
source = "$source"
TOML
  "$tarven" build "$toml" -o "$exe" >/dev/null
}

# unattended_answers FILE: the script of an unattended installation of the
# first package to the first drive and the default destination, for an
# installer with no desktop objects or CONFIG.SYS entries to ask about.
unattended_answers() {
  printf 'press 256 260\nselect 305 306 0\npress 305 313\ncursor 311 312 0\npress 311 313\npress 300 304\npress 256 260\npress 256 260\n' \
    >"$1"
}

# dirs_tree DIR: 20,000 files of 200 bytes in 100 directories, the same
# bytes every time.
dirs_tree() {
  mkdir -p "$1"
  python3 - "$1" <<'PY'
import os, random, sys
rng = random.Random(7)
pool = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 \n") for _ in range(1 << 16))
for d in range(100):
    sub = os.path.join(sys.argv[1], "Dir%03d" % d)
    os.makedirs(sub)
    for i in range(200):
        at = rng.randrange(len(pool) - 200)
        with open(os.path.join(sub, "file%03d.c" % i), "w") as f:
            f.write(pool[at:at + 200])
PY
}

# mixed_tree DIR: every 40th regular file of /usr in name order, up to 4 MB
# each, until 100 MB (binaries, libraries, text): leaving out names OS/2
# cannot hold (or code page 850, an installer's default, cannot spell), paths
# too long for it, and names that differ from another one only in letter
# case, so that the installer takes the same tree as tar.
# Where $BENCH_MIXED names such a tree made already, DIR gets hard links to
# its files.
mixed_tree() {
  mkdir -p "$1"
  if [ -n "${BENCH_MIXED:-}" ] && [ -d "$BENCH_MIXED" ]; then
    cp -al "$BENCH_MIXED/." "$1/" 2>/dev/null || cp -a "$BENCH_MIXED/." "$1/"
    return
  fi
  python3 - "$1" <<'PY'
import os, shutil, sys
dest = sys.argv[1]
paths = []
for root, dirs, files in os.walk("/usr"):
    dirs.sort()
    for name in sorted(files):
        paths.append(os.path.join(root, name))
taken, total, spelling = 0, 0, {}
for i, path in enumerate(paths):
    if i % 40 or not os.path.isfile(path) or os.path.islink(path):
        continue
    rel = os.path.relpath(path, "/usr")
    size = os.path.getsize(path)
    if size > 4 << 20 or len(rel) > 200 or any(c in rel for c in '\\:*?"<>|') or any(ord(c) < 32 for c in rel):
        continue
    try:
        rel.encode("cp850")
    except UnicodeEncodeError:
        continue
    parts = rel.split("/")
    prefixes = ["/".join(parts[:k]) for k in range(1, len(parts) + 1)]
    if any(spelling.get(p.upper(), p) != p for p in prefixes) or rel.upper() in spelling:
        continue
    target = os.path.join(dest, rel)
    try:
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(path, target)
    except OSError:
        continue
    spelling.update((p.upper(), p) for p in prefixes)
    total += size
    taken += 1
    if total >= 100 << 20:
        break
PY
}
