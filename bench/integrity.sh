#!/usr/bin/env bash
# The cost of the installer's check of its own file (the chain of records
# and the extension record's check values, read before the first file is
# written): the unattended installation of the mixed tree by the installer
# tarven build made, against the same installer with its extension record
# cut off (which starts as an installer without one, checking the chain
# only). Runs alternate between the two and the medians are compared.
#   bench/integrity.sh BUILD_DIR [RUNS]      (bench/run.sh calls it)
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
runs=${2:-7}
tarven="$build/bin/tarven"
work="$build/bench-integrity"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/common.sh"

mixed_tree "$work/mixed"
bench_installer "$tarven" Mixed mixed "$work/checked.exe"
unattended_answers "$work/answers.txt"
python3 - "$tarven" "$work" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, time
tarven, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
checked, plain = os.path.join(work, "checked.exe"), os.path.join(work, "plain.exe")
data = open(checked, "rb").read()
at = data.rfind(b"TARVEN-EXT")
if at < 0:
    sys.exit("bench/integrity.sh: the installer has no extension record")
with open(plain, "wb") as out:
    out.write(data[:at])  # no pictures: the record is the file's tail
os.chmod(plain, 0o755)
system = os.path.join(work, "system")
quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
env = dict(os.environ, TARVEN_SYSTEM=system, TARVEN_DISPLAY="script:" + os.path.join(work, "answers.txt"))
took = {"with the check": [], "without it": []}
for run in range(runs):
    for name, exe in (("with the check", checked), ("without it", plain)):
        shutil.rmtree(system, ignore_errors=True)
        subprocess.run([tarven, "system", "init", system], check=True, **quiet)
        start = time.perf_counter()
        done = subprocess.run([exe], env=env, **quiet)
        took[name].append(time.perf_counter() - start)
        if done.returncode != 0:
            sys.exit("bench/integrity.sh: %s failed (exit code %d)" % (name, done.returncode))
median = {name: statistics.median(t) * 1000 for name, t in took.items()}
cost = median["with the check"] / median["without it"] - 1
print("Check of the installer file, mixed tree (%d MB installer): medians of %d alternating runs"
      % (len(data) >> 20, runs))
for name, ms in median.items():
    print("    %-16s %8.1f ms" % (name, ms))
verdict = "MET" if cost <= 0.05 else "MISSED"
print("    cost of the check: %+.1f%% of the installation (target at most 5%%: %s)" % (cost * 100, verdict))
if os.environ.get("BENCH_TARGETS"):
    with open(os.environ["BENCH_TARGETS"], "a") as targets:
        targets.write("Installation\tcheck of the installer file, mixed tree, cost in %%\t%+.1f\tat most 5\t%s\n"
                      % (cost * 100, verdict))
PY
rm -rf "$work"
