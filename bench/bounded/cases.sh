#!/usr/bin/env bash
# Runs the hostile inputs against one build of kvatool and the applicant-memory
# and action-log runners, each as a whole command with its wall time, peak RSS
# and outcome (exit status, size of what it printed, first line of stderr):
#   bench/bounded/cases.sh KVATOOL MEMORY_RUNNER LOG_RUNNER
# e.g. bench/bounded/cases.sh build/cli/kvatool build/bench/model/bench_applicant_memory \
#          build/bench/app/bench_action_log
# and the same three programs built from an older commit, for the figures before.
# Every run is bounded: 20 s of time and 4 GiB of address space, so that a
# build that reads without limit ends with its crash instead of the machine's.
set -uo pipefail
kvatool=${1:?kvatool}
memory=${2:?bench_applicant_memory}
logrun=${3:?bench_action_log}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$0")/../.."
header=$(python3 -c 'import sys; d=open("tests/data/casefile/exemption.KVA","rb").read(); sys.stdout.buffer.write(d[:d.index(b"#Detail_Record#")+17])')

run() {  # label, command...
    local label=$1; shift
    ( ulimit -v 4194304; timeout 20 /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" ); local rc=$?
    read -r secs kb < <(tail -n 1 "$work/time" 2>/dev/null) || true
    [[ "${secs:-}" =~ ^[0-9.]+$ && "${kb:-}" =~ ^[0-9]+$ ]] || { secs="?"; kb=0; }
    [ "$rc" = 124 ] && secs=">20"
    local first; first=$(head -c 300 "$work/err" | head -n 1 | tr -d '\033' | cut -c1-90)
    printf '| %s | %s s | %s MB | exit %s, stdout %s B, stderr %s B: %s |\n' "$label" "$secs" "$((kb / 1024))" "$rc" \
        "$(stat -c %s "$work/out")" "$(stat -c %s "$work/err")" "$first"
}

# Case files
{ printf '%s' "$header"; head -c 2000000 /dev/zero | tr '\0' '\n'; } >"$work/lines2M.KVA"
{ printf '%s' "$header"; head -c 20000000 /dev/zero | tr '\0' '\n'; } >"$work/lines20M.KVA"
truncate -s 1G "$work/sparse.KVA"
python3 - "$work/largest.KVA" <<'PY'
import sys
d=open("tests/data/casefile/exemption.KVA","rb").read()
head=d[:d.index(b"#Detail_Record#")+17]
cell=lambda n,c: c*n
line=b"#&".join([b"12345", b"8"*12, "品".encode("cp950")*60, b"S"*50, b"M"*50, b"1"*12, b"PCS"])+b"#&"
open(sys.argv[1],"wb").write(head+(line+b"\r\n")*9999)
PY
mkfifo "$work/fifo.KVA"
python3 -c 'import sys; d=open("tests/data/casefile/extension.KVE","rb").read(); open(sys.argv[1],"wb").write(d.replace(b"\r\n3\r\n", b"\r\n\x1b[31m"+b"X"*100000000+b"\r\n",1))' "$work/line9.KVE"
python3 -c 'import sys; d=open("tests/data/casefile/exemption.KVA","rb").read(); i=d.index(b"\r\n"); open(sys.argv[1],"wb").write(b"\x1b]0;owned\x07"+d)' "$work/esc.KVA"

run "show: header + 2,000,000 empty lines (2 MB)" "$kvatool" show "$work/lines2M.KVA"
run "show: header + 20,000,000 empty lines (20 MB)" "$kvatool" show "$work/lines20M.KVA"
run "show: /dev/zero as a case file" "$kvatool" show --kind Exemption /dev/zero
run "show: 1 GiB sparse file" "$kvatool" show "$work/sparse.KVA"
run "show: largest case (9999 lines, cells at their limits, $(($(stat -c %s "$work/largest.KVA") / 1024)) kB)" "$kvatool" show "$work/largest.KVA"
run "show: a FIFO as the case file" "$kvatool" show "$work/fifo.KVA"
run "show: line 9 of 100 MB" "$kvatool" show "$work/line9.KVE"
python3 -c 'import sys; d=open("tests/data/casefile/extension.KVE","rb").read(); open(sys.argv[1],"wb").write(d.replace(b"\r\n3\r\n", b"\r\n\x1b[31m"+b"X"*10000000+b"\r\n",1))' "$work/line9small.KVE"
run "show: line 9 of 10 MB" "$kvatool" show "$work/line9small.KVE"
run "show: ESC sequence in the name" "$kvatool" show "$work/esc.KVA"
printf '   (ESC bytes in that stdout: %s)\n' "$(tr -cd '\033' <"$work/out" | wc -c)"

# Applicant memory
printf '[BasicInfo]\r\nTotal=999999999999999999\r\n[APPLY_DATA100000000]\r\nID=22222222\r\nNAME=middle\r\n' >"$work/m8.ini"
run "look-up, Total 10^18-1, one section numbered 10^8" "$memory" "$work/m8.ini" lookup 22222222
printf '[BasicInfo]\r\nTotal=999999999999999999\r\n[APPLY_DATA999999999999999998]\r\nID=22222222\r\nNAME=far\r\n' >"$work/m18.ini"
run "look-up, Total 10^18-1, one section numbered 10^18-2" "$memory" "$work/m18.ini" lookup 22222222
cp "$work/m8.ini" "$work/full.ini"
run "store of a new ID at Total 10^18-1" "$memory" "$work/full.ini" store 33333333
printf '   (Total afterwards: %s)\n' "$(grep -a Total "$work/full.ini" | tr -d '\r')"
printf '\xef\xbb\xbf[BasicInfo]\r\nTotal=1\r\n[APPLY_DATA1]\r\nNAME=First\r\nID=11111111\r\n' >"$work/bom.ini"
run "store of a new ID into a memory with a byte order mark" "$memory" "$work/bom.ini" store 44444444
printf '   (APPLY_DATA1 afterwards: %s)\n' "$(tr -d '\r' <"$work/bom.ini" | grep -a -A2 'APPLY_DATA1\]' | tr '\n' ' ')"

# Action log
truncate -s 1G "$work/Action.Log"
run "action log trim, 1 GiB without line breaks" "$logrun" "$work/Action.Log"
printf '   (log afterwards: %s bytes)\n' "$(stat -c %s "$work/Action.Log")"
