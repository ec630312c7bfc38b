#!/usr/bin/env bash
# Whole-command timings of kvatool against baselines, in interleaved pairs
# (kvatool, then its baseline, RUNS times), with min / median / max of each
# side and of the pair ratios:
#
#   check-per-file  `kvatool check FILE` once per file over COUNT small case files
#                   against `iconv -f CP950 -t UTF-8 FILE` once per file
#   show-json       one `kvatool show --json FILE` against one call of an empty
#                   program linked to what kvatool links (Qt Core and ICU, or
#                   ICU alone once kvatool links no Qt), per call
#   show-100k       `kvatool show` of a case of 100,000 product lines against
#                   iconv reading it; peak RSS of both
#   check-100k      the same for `kvatool check`
#   show-9999, check-9999   the same at 9,999 lines, the most a case holds
#   pdf-10k         `kvatool pdf` of a case of 9,999 product lines (the most a
#                   case holds, 1,001 sheets) against a minimal QPdfWriter program
#                   drawing the same text, in interleaved triples:
#                   - fair: what kvatool's painter draws (every string with its
#                     font, size and device position, every rule, every sheet),
#                     listed once by bench_pdf_items outside the timing and drawn
#                     again by bench_minimal_pdf --items with no layout work. Its
#                     pdftotext -bbox words are checked to be kvatool's, word for
#                     word and place for place, so both write the same pages and
#                     the gap is kvatool's own work (start-up, reading the case,
#                     filling and composing, measuring, finishing the file).
#                   - cells: the first baseline, each product line's cells ten
#                     lines a page (less text than kvatool's sheets), kept for
#                     comparison with earlier figures.
#                   With BEFORE=OTHER_BUILD_DIR the kvatool of that build is timed
#                   in the same rounds, first of each round.
#                   - words: the fair list without its rules, drawn the same way.
#                   Peak RSS of each program is given beside its times.
#   pdf-120         the same at 120 lines (13 sheets); with pdf-10k the cost per
#                   sheet at both sizes tells whether it stays flat
#   pdf-1200        the same at 1,200 lines (121 sheets)
#   pdf-limits-120, pdf-limits-1200, pdf-limits-9999
#                   the same with every cell of every line at its limit (13, 121
#                   and 1,001 sheets; at 9,999 lines the largest case a file holds)
#   pdf-limits-distinct   the largest case with no two lines alike
#   xml-9999, xml-limits-9999
#                   `kvatool xml` of the 9,999-line case (ordinary, at the limits)
#                   to standard output against iconv reading it, in interleaved
#                   rounds (with BEFORE, that kvatool too); peak RSS of each, and
#                   of `kvatool show` of a small case (the program's floor)
#
#   bench/cli/commands.sh [BUILD_DIR] [RUNS] [COUNT] [PARTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
runs=${2:-5}
count=${3:-10000}
shift $(( $# < 3 ? $# : 3 ))
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(check-per-file show-json show-100k check-100k show-9999 check-9999 xml-9999
    xml-limits-9999 pdf-120 pdf-1200 pdf-10k pdf-limits-120 pdf-limits-1200 pdf-limits-9999 pdf-limits-distinct)

kvatool="$build/cli/kvatool"
for exe in "$kvatool" "$build/bench/cli/bench_empty_icu" "$build/bench/cli/bench_minimal_pdf" "$build/bench/cli/bench_pdf_items"; do
    [ -x "$exe" ] || { echo "missing $exe: build first (cmake --build $build)" >&2; exit 2; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/small"
python3 "$here/make_cases.py" "$work/small" "$count"
python3 "$here/make_cases.py" --big "$work/big100k.KVA" 100000
python3 "$here/make_cases.py" --big "$work/big9999.KVA" 9999
python3 "$here/make_cases.py" --big "$work/big120.KVA" 120
python3 "$here/make_cases.py" --big "$work/big1200.KVA" 1200
for n in 120 1200 9999; do python3 "$here/make_cases.py" --limits "$work/limits$n.KVA" "$n"; done
python3 "$here/make_cases.py" --limits-distinct "$work/distinct9999.KVA" 9999
small=("$work"/small/case*.KV?)
one="$work/small/case00000.KVA"

now() { date +%s%N; }
# Seconds one run of the function takes.
seconds() {
    local s e
    s=$(now)
    "$@" >/dev/null 2>&1
    e=$(now)
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.6f\n", (e - s) / 1e9 }'
}
stats() {  # min median max of the numbers on stdin
    sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.4g / %.4g / %.4g", a[1], m, a[NR]}'
}
# pair LABEL PER TESTED BASELINE: RUNS interleaved pairs; PER divides each time
# (calls per run), so the figures are per call.
pair() {
    local label=$1 per=$2 tested=$3 baseline=$4
    "$tested" >/dev/null 2>&1 || true
    "$baseline" >/dev/null 2>&1 || true
    : >"$work/t" ; : >"$work/b"; : >"$work/r"
    for _ in $(seq "$runs"); do
        local t b
        t=$(seconds "$tested")
        b=$(seconds "$baseline")
        awk -v x="$t" -v p="$per" 'BEGIN { print x / p }' >>"$work/t"
        awk -v x="$b" -v p="$per" 'BEGIN { print x / p }' >>"$work/b"
        awk -v x="$t" -v y="$b" 'BEGIN { print x / y }' >>"$work/r"
    done
    printf '%-15s kvatool %s s | baseline %s s | ratio %s  (min / median / max of %d pairs)\n' \
        "$label" "$(stats <"$work/t")" "$(stats <"$work/b")" "$(stats <"$work/r")" "$runs"
}
peak() {  # peak RSS in MiB of one run
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/rss" | awk '{ printf "%.1f", $1 / 1024 }'
}

check_each() { local f; for f in "${small[@]}"; do "$kvatool" check "$f" || true; done; }
iconv_each() { local f; for f in "${small[@]}"; do iconv -f CP950 -t UTF-8 "$f" || true; done; }
calls=200
empty="$build/bench/cli/bench_empty_icu"
if ldd "$kvatool" | grep -q libQt6Core; then empty="$build/bench/cli/bench_empty_qtcore_icu"; fi
show_json_calls() { local i; for ((i = 0; i < calls; ++i)); do "$kvatool" show --json "$one"; done; }
empty_calls() { local i; for ((i = 0; i < calls; ++i)); do "$empty"; done; }
big=big100k.KVA
show_big() { "$kvatool" show "$work/$big"; }
check_big() { "$kvatool" check "$work/$big"; }
iconv_big() { iconv -f CP950 -t UTF-8 "$work/$big"; }
# The exit status and first error line of one run, so a refused file shows as such.
outcome() { local rc=0 err; err=$("$kvatool" "$@" 2>&1 >/dev/null | head -c 200) || rc=$?; echo "exit $rc${err:+, \"$err\"}"; }
sheets() { strings "$1" | grep -c '/Type /Page$\|/Type /Page\b[^s]' || true; }
pdf_case=
pdf_before() { "$before_kvatool" pdf "$pdf_case" -o "$work/before.pdf"; }
pdf_kvatool() { "$kvatool" pdf "$pdf_case" -o "$work/kva.pdf"; }
pdf_fair() { "$build/bench/cli/bench_minimal_pdf" --items "$pdf_case.items" "$work/fair.pdf"; }
pdf_words() { "$build/bench/cli/bench_minimal_pdf" --items "$pdf_case.words" "$work/words.pdf"; }
pdf_cells() { "$build/bench/cli/bench_minimal_pdf" "$pdf_case.txt" "$work/cells.pdf"; }
# The peak RSS of one of the runs above, by its name.
peak_of() {
    local -a cmd
    case $1 in
        pdf_before)  cmd=("$before_kvatool" pdf "$pdf_case" -o "$work/before.pdf") ;;
        pdf_kvatool) cmd=("$kvatool" pdf "$pdf_case" -o "$work/kva.pdf") ;;
        pdf_fair)    cmd=("$build/bench/cli/bench_minimal_pdf" --items "$pdf_case.items" "$work/fair.pdf") ;;
        pdf_words)   cmd=("$build/bench/cli/bench_minimal_pdf" --items "$pdf_case.words" "$work/words.pdf") ;;
        pdf_cells)   cmd=("$build/bench/cli/bench_minimal_pdf" "$pdf_case.txt" "$work/cells.pdf") ;;
        xml_before)  cmd=("$before_kvatool" xml --serial 20260101120000 "$xml_case") ;;
        xml_kvatool) cmd=("$kvatool" xml --serial 20260101120000 "$xml_case") ;;
        xml_iconv)   cmd=(iconv -f CP950 -t UTF-8 "$xml_case") ;;
    esac
    peak "${cmd[@]}"
}
# pdf_rounds LABEL CASE: interleaved rounds of [the BEFORE kvatool,] kvatool, the fair
# baseline and the cells baseline on one case; per sheet figures from the medians.
pdf_rounds() {
    local label=$1 i
    pdf_case=$work/$2
    # Further sheets are costed within one family of cases (ordinary, at the limits).
    local family=${label%-*}
    if [ "$family" != "${first_family:-}" ]; then
        first_pages=
        first_family=$family
    fi
    "$build/bench/cli/bench_pdf_items" "$pdf_case" "$pdf_case.items" >/dev/null 2>&1
    grep -v '^rule' "$pdf_case.items" >"$pdf_case.words"
    local -a names=(kvatool fair words cells)
    if [ -n "${BEFORE:-}" ]; then
        before_kvatool=$(realpath "$BEFORE")/cli/kvatool
        names=(before "${names[@]}")
    fi
    local n=${#names[@]} fair=$((${#names[@]} - 3)) words=$((${#names[@]} - 2)) cells=$((${#names[@]} - 1))
    for ((i = 0; i < n; ++i)); do "pdf_${names[i]}" >/dev/null 2>&1 || true; : >"$work/p$i"; done
    for _ in $(seq "$runs"); do
        for ((i = 0; i < n; ++i)); do seconds "pdf_${names[i]}" >>"$work/p$i"; done
    done
    local pages
    pages=$(sheets "$work/kva.pdf")
    median() { sort -g "$1" | awk '{a[NR]=$1} END {print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}'; }
    ratio() { paste "$1" "$2" | awk '{print $1 / $2}' | stats; }
    printf '%-15s %s sheets; seconds, ms a sheet (medians) and ratios: min / median / max of %d rounds\n' "$label" "$pages" "$runs"
    for ((i = 0; i < n; ++i)); do
        printf '                %-7s %s s, %.3f ms a sheet, peak RSS %s MiB' "${names[i]}" "$(stats <"$work/p$i")" \
            "$(awk -v m="$(median "$work/p$i")" -v p="$pages" 'BEGIN { print m / p * 1000 }')" \
            "$(peak_of "pdf_${names[i]}")"
        if [ "$i" -lt "$fair" ]; then
            printf ' | to fair %s | to words %s | to cells %s' "$(ratio "$work/p$i" "$work/p$fair")" \
                "$(ratio "$work/p$i" "$work/p$words")" "$(ratio "$work/p$i" "$work/p$cells")"
        fi
        echo
    done
    local same=no
    if pdftotext -bbox "$work/kva.pdf" "$work/kva.html" && pdftotext -bbox "$work/fair.pdf" "$work/fair.html" &&
        cmp -s <(grep '<word' "$work/kva.html") <(grep '<word' "$work/fair.html"); then same=yes; fi
    echo "                sheets: kvatool $pages, fair $(sheets "$work/fair.pdf"), words $(sheets "$work/words.pdf"), cells $(sheets "$work/cells.pdf"); fair draws kvatool's words at kvatool's places: $same"
    # The cost of each further sheet, between the first case timed and this one.
    for ((i = 0; i < n; ++i)); do
        local m
        m=$(median "$work/p$i")
        if [ -n "${first_pages:-}" ] && [ "$pages" != "$first_pages" ]; then
            printf '                %-7s %.3f ms each further sheet (%s to %s sheets)\n' "${names[i]}" \
                "$(awk -v a="${first_median[i]}" -v b="$m" -v p="$first_pages" -v q="$pages" 'BEGIN { print (b - a) / (q - p) * 1000 }')" \
                "$first_pages" "$pages"
        fi
        [ -n "${first_pages:-}" ] || first_median[i]=$m
    done
    first_pages=${first_pages:-$pages}
}

xml_case=
xml_before() { "$before_kvatool" xml --serial 20260101120000 "$xml_case"; }
xml_kvatool() { "$kvatool" xml --serial 20260101120000 "$xml_case"; }
xml_iconv() { iconv -f CP950 -t UTF-8 "$xml_case"; }
# xml_rounds LABEL CASE: interleaved rounds of [the BEFORE kvatool,] kvatool and iconv.
xml_rounds() {
    local label=$1 i
    xml_case=$work/$2
    local -a names=(kvatool iconv)
    if [ -n "${BEFORE:-}" ]; then
        before_kvatool=$(realpath "$BEFORE")/cli/kvatool
        names=(before "${names[@]}")
    fi
    local n=${#names[@]} base=$((${#names[@]} - 1))
    for ((i = 0; i < n; ++i)); do "xml_${names[i]}" >/dev/null 2>&1 || true; : >"$work/x$i"; done
    for _ in $(seq "$runs"); do
        for ((i = 0; i < n; ++i)); do seconds "xml_${names[i]}" >>"$work/x$i"; done
    done
    local floor
    floor=$(peak "$kvatool" show "$one")
    printf '%-15s %s bytes; seconds and ratios to iconv: min / median / max of %d rounds; floor (show of a small case) %s MiB\n' \
        "$label" "$(stat -c %s "$xml_case")" "$runs" "$floor"
    for ((i = 0; i < n; ++i)); do
        local rss
        rss=$(peak_of "xml_${names[i]}")
        printf '                %-7s %s s, peak RSS %s MiB' "${names[i]}" "$(stats <"$work/x$i")" "$rss"
        if [ "$i" -lt "$base" ]; then
            printf ' | to iconv %s | above the floor %s times the input' \
                "$(paste "$work/x$i" "$work/x$base" | awk '{print $1 / $2}' | stats)" \
                "$(awk -v r="$rss" -v f="$floor" -v s="$(stat -c %s "$xml_case")" 'BEGIN { printf "%.2f", (r - f) * 1048576 / s }')"
        fi
        echo
    done
}

echo "kvatool: $kvatool ($(ldd "$kvatool" | grep -c 'libQt6') Qt libraries linked)"
for part in "${parts[@]}"; do
    case $part in
        check-per-file) pair "check-per-file" 1 check_each iconv_each
                        echo "                ($count files, one process per file; times are per run of all files)" ;;
        show-json)      pair "show-json" "$calls" show_json_calls empty_calls
                        echo "                (per call; baseline $(basename "$empty"))" ;;
        show-100k|check-100k|show-9999|check-9999)
                        command=${part%%-*}
                        case $part in *100k) big=big100k.KVA ;; *) big=big9999.KVA ;; esac
                        pair "$part" 1 "${command}_big" iconv_big
                        echo "                peak RSS: kvatool $(peak "$kvatool" "$command" "$work/$big") MiB, iconv $(peak iconv -f CP950 -t UTF-8 "$work/$big") MiB, file $(stat -c %s "$work/$big") bytes; $(outcome "$command" "$work/$big")" ;;
        pdf-10k)        pdf_rounds "pdf-10k" big9999.KVA ;;
        pdf-120)        pdf_rounds "pdf-120" big120.KVA ;;
        pdf-1200)       pdf_rounds "pdf-1200" big1200.KVA ;;
        pdf-limits-120|pdf-limits-1200|pdf-limits-9999) pdf_rounds "$part" "limits${part##*-}.KVA" ;;
        pdf-limits-distinct) pdf_rounds "$part" distinct9999.KVA ;;
        xml-9999)       xml_rounds "xml-9999" big9999.KVA ;;
        xml-limits-9999) xml_rounds "xml-limits-9999" limits9999.KVA ;;
        *) echo "unknown part $part" >&2; exit 2 ;;
    esac
done
