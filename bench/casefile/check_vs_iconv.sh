#!/usr/bin/env bash
# Times `kvatool check` over 10,000 generated case files against `iconv -f CP950`
# reading the same files, and prints the ratio.
#
#   bench/casefile/check_vs_iconv.sh [path/to/kvatool] [file count]
#
# Both read every file in one process (all names on one command line); each is
# run three times over a warm page cache and the best time counts.
set -euo pipefail

kvatool=${1:-build/cli/kvatool}
count=${2:-10000}
[ -x "$kvatool" ] || { echo "no kvatool at $kvatool (build first, or pass its path)" >&2; exit 2; }
kvatool=$(realpath "$kvatool")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$count" <<'PY'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
def crlf(lines):
    return ("".join(l + "\r\n" for l in lines)).encode("cp950")
names = ["測試貿易股份有限公司", "成功實業有限公司", "陳美麗", "大同電子股份有限公司"]
for i in range(count):
    kind = i % 4
    name = names[i % len(names)]
    rows = 1 + i % 12
    if kind == 0:
        head = [name, "1", "%08d" % i, "台北市中正區重慶南路一段122號", "02-23456789", "AB12345CD6789012",
                "0", "1", "0", "0", "0", "0", "", "王小明", "1", "2", "1", "1", "0", "0", ""]
        prods = ["%d#&8471300000#&筆記型電腦#&15吋#&NB-%d#&10#&台#&" % (r + 1, r) for r in range(rows)]
        ext = "KVA"
    elif kind == 1:
        head = [name, "CIAB101234567", "1", "%08d" % i, "1", "", "新北市板橋區文化路一段1號", "0912345678", "", "李大同"]
        prods = ["%d#&%03d#&螺絲#&AB/12/345/6789/12345#&***#&100#&1#&" % (r + 1, r) for r in range(rows)]
        ext = "KVW"
    elif kind == 2:
        head = [name, "CICD201578901", "1", "%08d" % i, "台北市中正區", "02-23456789", "AA11", "王小明",
                "3", "因船期延誤無法如期出口", "申請延展三個月"]
        prods = ["%d#&%03d#&螺絲#&AB/12/345/6789/12345#&***#&100#&" % (r + 1, r) for r in range(rows)]
        ext = "KVE"
    else:
        head = [name, "CIEF301357913", "1", "%08d" % i, "2", "高雄市前鎮區中山二路5號", "07-3456789", "", "陳美麗"]
        prods = ["%d#&%03d#&螺絲#&10#&自用#&原申請用途變更#&" % (r + 1, r) for r in range(rows)]
        ext = "KVU"
    with open(os.path.join(work, "case%05d.%s" % (i, ext)), "wb") as f:
        f.write(crlf(head + ["#Detail_Record#"] + prods))
PY

cd "$work"
files=(case*.KV?)
echo "files: ${#files[@]}, $(du -sh . | cut -f1)"

best() {  # best wall time in seconds of three runs of the command
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" > /dev/null
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-}" | awk '{t=$2-$1; if ($3=="" || t<$3) print t; else print $3}')
    done
    echo "$best"
}

"$kvatool" check "${files[@]}" > /dev/null || { echo "kvatool check reported findings on generated files" >&2; exit 1; }
kva=$(best "$kvatool" check "${files[@]}")
ico=$(best iconv -f CP950 -t UTF-8 "${files[@]}")
awk -v k="$kva" -v i="$ico" 'BEGIN { printf "kvatool check: %.3f s\niconv -f CP950: %.3f s\nratio: %.2f\n", k, i, k / i }'
