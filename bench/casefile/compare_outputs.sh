#!/usr/bin/env bash
# Records the outputs of two kvatool builds over the same cases and compares
# them byte for byte; exits 0 when nothing differs:
#
#   bench/casefile/compare_outputs.sh BEFORE_KVATOOL AFTER_KVATOOL [WORKDIR]
#
# Each kvatool needs its kvatool-pdf beside it. WORKDIR (a fresh temporary
# folder without it) keeps both records for a look at what differs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
before=$(realpath "$1")
after=$(realpath "$2")
work=${3:-}
if [[ -z $work ]]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
"$here/record_outputs.sh" "$before" "$work/before" >/dev/null
# The same cases for both: the second run reads the first one's folder.
"$here/record_outputs.sh" "$after" "$work/after" "$work/before/cases" >/dev/null
if diff -r "$work/before/result" "$work/after/result" >"$work/diff.txt"; then
    echo "identical: $(ls "$work/before/result" | wc -l) cases, $(find "$work/before/result" -type f | wc -l) outputs"
else
    echo "DIFFERENT: $(grep -c '^diff\|^Only' "$work/diff.txt") files differ (see $work/diff.txt)"
    head -40 "$work/diff.txt"
    exit 1
fi
