#!/usr/bin/env bash
# Times `kvatool check` over 10,000 generated case files against `iconv -f CP950`
# reading the same files, and prints the ratio.
#
#   bench/casefile/check_vs_iconv.sh [path/to/kvatool] [file count]
#
# Both read every file in one process (all names on one command line); each is
# run three times over a warm page cache and the best time counts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

kvatool=${1:-build/cli/kvatool}
count=${2:-10000}
[ -x "$kvatool" ] || { echo "no kvatool at $kvatool (build first, or pass its path)" >&2; exit 2; }
kvatool=$(realpath "$kvatool")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/../cli/make_cases.py" "$work" "$count"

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
