#!/usr/bin/env bash
# The fixed cost of every run: tarven --help, tarven system init of a new
# system and the unattended installer of one small file, beside /bin/true
# and tar -xzf of the same file. Runs alternate between the commands and
# the medians are compared, so that a slow moment of the shared machine
# falls on all of them alike; what a command needs first (a fresh
# directory, a new system) is made before it, untimed.
#   bench/startup.sh BUILD_DIR [RUNS]      (bench/run.sh calls it)
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
runs=${2:-41}
tarven="$build/bin/tarven"
work="$build/bench-startup"
rm -rf "$work"
mkdir -p "$work/src/tiny"
. "$(dirname "$0")/common.sh"

printf 'hello\n' >"$work/src/tiny/hello.txt"
tar -czf "$work/tiny.tar.gz" -C "$work/src" tiny
bench_installer "$tarven" Bench src/tiny "$work/tiny.exe"
unattended_answers "$work/answers.txt"

python3 - "$tarven" "$work" "$runs" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time
tarven, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
system, out = os.path.join(work, "system"), os.path.join(work, "out")
quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
env = dict(os.environ, TARVEN_SYSTEM=system, TARVEN_DISPLAY="script:" + os.path.join(work, "answers.txt"))

def fresh(path):
    shutil.rmtree(path, ignore_errors=True)

def new_system():
    fresh(system)
    subprocess.run([tarven, "system", "init", system], check=True, **quiet)

def new_out():
    fresh(out)
    os.makedirs(out)

# name: (preparation, command, environment)
commands = {
    "/bin/true": (None, ["/bin/true"], None),
    "tarven --help": (None, [tarven, "--help"], None),
    "tarven system init": (lambda: fresh(system), [tarven, "system", "init", system], None),
    "tar -xzf": (new_out, ["tar", "-xzf", os.path.join(work, "tiny.tar.gz"), "-C", out], None),
    "installer": (new_system, [os.path.join(work, "tiny.exe")], env),
}
took = {name: [] for name in commands}
cpu = {name: [] for name in commands}
def cpu_seconds():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime
for run in range(runs):
    for name, (prepare, command, environment) in commands.items():
        if prepare:
            prepare()
        before = cpu_seconds()
        start = time.perf_counter()
        done = subprocess.run(command, env=environment, **quiet)
        took[name].append(time.perf_counter() - start)
        cpu[name].append(cpu_seconds() - before)
        if done.returncode != 0:
            sys.exit("bench/startup.sh: %s failed (exit code %d)" % (name, done.returncode))
median = {name: statistics.median(times) * 1000 for name, times in took.items()}
median_cpu = {name: statistics.median(times) * 1000 for name, times in cpu.items()}
print("Fixed cost of a run: medians of %d alternating runs, in ms (ratio to tar -xzf of the same file);" % runs)
print("CPU time: user and system, of all the command's processes")
for name, ms in median.items():
    print("    %-20s %6.2f ms  (%.2f)   CPU %6.2f ms" % (name, ms, ms / median["tar -xzf"], median_cpu[name]))
both = median["tarven system init"] + median["installer"]
print("    init and installer   %6.2f ms  (%.2f), as bench/perfile.sh times an installation" % (both, both / median["tar -xzf"]))
PY
rm -rf "$work"
