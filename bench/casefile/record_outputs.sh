#!/usr/bin/env bash
# Records what kvatool makes of a set of case files, so two builds can be
# compared byte for byte:
#
#   bench/casefile/record_outputs.sh KVATOOL OUTDIR [CASEDIR]
#   diff -r BEFORE AFTER            # empty when nothing changed
#
# Without CASEDIR the cases come from gen_cases.py (a fixed seed) plus the
# fixtures in tests/data/casefile and tests/data/xml. For every file it keeps
# the output, error output and exit status of `show`, `show --json`, `check`,
# `check --json`, `xml --serial 20260101120000`, `case` on that document (and on every .xml
# input) and `pdf` (the words and their boxes on every page; the PDF's metadata,
# which is not printed, left out).
set -euo pipefail

kvatool=$(realpath "$1")
out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cases=${3:-}
if [[ -z $cases ]]; then
    cases=$out/cases
    rm -rf "$cases"
    python3 "$here/gen_cases.py" "$cases" 320
    for f in "$repo"/tests/data/casefile/*.K* "$repo"/tests/data/xml/*.K* "$repo"/tests/data/xml/*.xml; do
        cp "$f" "$cases/$(basename "$(dirname "$f")")-$(basename "$f")"
    done
fi
cases=$(realpath "$cases")
mkdir -p "$out/result"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/win" "$home/c"

one() {
    local name=$1 r=$out/result/$1
    mkdir -p "$r"
    # Every command runs beside a copy of the input, so messages name relative paths only.
    cd "$r"
    cp "$cases/$name" "$name"
    run() {
        local tag=$1
        shift
        set +e
        KVA_WINDOWS_DIR=$home/win KVA_DRIVE_C=$home/c HOME=$home "$kvatool" "$@" >"$r/$tag.out" 2>"$r/$tag.err"
        echo $? >"$r/$tag.status"
        set -e
    }
    run show show "$name"
    run json show --json "$name"
    run check check "$name"
    run checkjson check --json "$name"
    if [[ ${name^^} == *.XML* ]]; then
        run case case "$name"
    fi
    run xml xml --serial 20260101120000 "$name" -o doc.xml
    if [[ -f doc.xml ]]; then
        run docase case doc.xml
    fi
    run pdf pdf "$name" -o page.pdf
    if [[ -f page.pdf ]]; then
        # The printed words and their boxes; the document's metadata (title,
        # author, creator, creation date) is not on the page and is left out.
        pdftotext -bbox page.pdf - | grep -Ev '<meta |<title>' >pdf.words
        rm page.pdf
    fi
    rm "$name"
}
export -f one
export out cases kvatool home

ls "$cases" | xargs -P 4 -I{} bash -c 'one "$1"' _ {}
echo "recorded $(ls "$cases" | wc -l) files in $out/result"
