#!/usr/bin/env bash
# Times one look-up and one store against a memory file of N entries (default
# 10^6), as whole commands with their peak memory, for one or two builds:
#   bench/model/applicant_memory.sh BUILD_DIR [BASELINE_TOOL] [N]
# BUILD_DIR holds bench/model/bench_applicant_memory; BASELINE_TOOL is the same
# program built from another commit, measured in the same run for a ratio.
set -euo pipefail
build=${1:?build folder}
baseline=${2:-}
entries=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/VEXAAPP.ini" "$entries" <<'PY'
import sys
path, n = sys.argv[1], int(sys.argv[2])
name = "測試貿易股份有限公司".encode("cp950")
addr = "台北市中正區重慶南路一段122號".encode("cp950")
with open(path, "wb") as f:
    f.write(b"[BasicInfo]\r\nTotal=%d\r\n" % n)
    for i in range(1, n + 1):
        f.write(b"[APPLY_DATA%d]\r\nNAME=%s\r\nADDR=%s\r\nTEL=02-2345%04d\r\nID=%08d\r\nConnect=%s\r\n"
                % (i, name, addr, i % 10000, 10000000 + i, name[:6]))
PY
echo "memory file: $entries entries, $(stat -c %s "$work/VEXAAPP.ini") bytes"

run() {  # tool op id
    cp "$work/VEXAAPP.ini" "$work/run.ini"
    /usr/bin/time -f "%e %M" -o "$work/time" "$1" "$work/run.ini" "$2" "$3" >/dev/null
    read -r secs kb <"$work/time"
    echo "$secs s, $((kb / 1024)) MB"
}
last=$(printf '%08d' $((10000000 + entries)))
for op in "lookup $last" "lookup 99999999" "store 99999999"; do
    set -- $op
    line="$1 of ${2}: $(run "$build/bench/model/bench_applicant_memory" "$1" "$2")"
    [ -n "$baseline" ] && line="$line   baseline: $(run "$baseline" "$1" "$2")"
    echo "$line"
done
