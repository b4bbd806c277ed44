#!/bin/bash
# The memory a long install log takes to read: peak resident size of
# `tarven system installed` and `tarven system uninstall --dry-run` on a
# generated log of about SIZE_MB megabytes (default 100): many products of
# 2,000 files each, and one small product at the end that is removed.
#   bench/longlog.sh TARVEN [SIZE_MB]
set -euo pipefail
tarven=$(realpath "$1")
size_mb=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tarven" system init "$work/sys" >/dev/null
log=$(find "$work/sys" -ipath '*os2/install' -type d | head -1)/TARVIX.LOG
python3 - "$log" "$size_mb" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2]) * 1000000
with open(path, "wb") as log:
    n = 0
    while log.tell() < size:
        lines = ["[Product%d]" % n, "<Version>,1.%d" % n, "<Start>", "<NewDir>,C:\\PRODUCT%d" % n]
        lines += ["<FileInst>,C:\\PRODUCT%d\\SUBDIRECTORY\\FILE%05d.DAT" % (n, i) for i in range(2000)]
        lines += ["<End>"]
        log.write(("\r\n".join(lines) + "\r\n").encode())
        n += 1
    tail = ["[Small]", "<Version>,1.0", "<Start>", "<NewDir>,C:\\SMALL", "<FileInst>,C:\\SMALL\\ONE.TXT", "<End>"]
    log.write(("\r\n".join(tail) + "\r\n").encode())
PY
echo "log: $(wc -c <"$log") bytes"
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F": " "/Maximum resident/ { kb = \$2 } /Elapsed/ { t = \$2 } END { print kb \" kB, \" t }"; }
echo "installed:            $(peak "$tarven" system --system "$work/sys" installed)"
echo "uninstall --dry-run:  $(peak "$tarven" system --system "$work/sys" uninstall Small --dry-run)"
echo "restore:              $(peak "$tarven" system --system "$work/sys" restore)"
echo "uninstall:            $(peak "$tarven" system --system "$work/sys" uninstall Small)"
