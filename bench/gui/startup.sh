#!/usr/bin/env bash
# Start-up benchmark: time from launch to the main window's first paint for kva
# and for a bare Qt window started the same way (both quit after their first
# paint), the median of N runs (default 10), and the peak memory (max RSS).
#
#   bench/gui/startup.sh [BUILD_DIR] [RUNS]
#
# Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; with
# KVA_BENCH_XVFB=1 both run inside one Xvfb server (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-10}
kva="$build/app/kva"
bare="$build/bench/gui/bench_bare_window"
for exe in "$kva" "$bare"; do
    [ -x "$exe" ] || { echo "missing $exe: build first (cmake --build $build)" >&2; exit 2; }
done

if [ "${KVA_BENCH_XVFB:-0}" = 1 ] && [ -z "${KVA_BENCH_INNER:-}" ]; then
    KVA_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi
if [ -z "${DISPLAY:-}" ] || [ "${KVA_BENCH_XVFB:-0}" != 1 ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi

# The program's files go to a scratch folder, never to the user's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/windows" "$work/machine" "$work/state" "$work/run"
chmod 700 "$work/run"
export KVA_WINDOWS_DIR="$work/windows" KVA_MACHINE_DIR="$work/machine" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run" KVA_DRIVE_C="$work"

# Prints "seconds maxrss_kib" of one run: the wall time from launch until the
# program ends right after its first paint, and its peak resident memory.
measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/time" "$@" --quit-after-first-paint >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 ))e-6 $(cat "$work/time")" | awk '{printf "%.4f %s\n", $1, $2}'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

summary() {
    local t m
    t=$(cut -d' ' -f1 "$1" | median)
    m=$(cut -d' ' -f2 "$1" | sort -n | tail -1)
    echo "$t $m"
}

# Warm the file cache once, then alternate the programs so that whatever else
# the machine does weighs on all alike. The third, a bare window with one
# Chinese label, is for information: what a CJK face alone costs.
measure "$kva" >/dev/null
measure "$bare" >/dev/null
: >"$work/kva"
: >"$work/bare"
: >"$work/cjk"
for _ in $(seq "$runs"); do
    measure "$kva" >>"$work/kva"
    measure "$bare" >>"$work/bare"
    measure "$bare" --chinese-label >>"$work/cjk"
done
read -r kva_t kva_m < <(summary "$work/kva")
read -r bare_t bare_m < <(summary "$work/bare")
read -r cjk_t cjk_m < <(summary "$work/cjk")

awk -v kt="$kva_t" -v km="$kva_m" -v bt="$bare_t" -v bm="$bare_m" -v ct="$cjk_t" -v cm="$cjk_m" -v n="$runs" -v p="${QT_QPA_PLATFORM:-xcb}" 'BEGIN {
    printf "platform %s, median of %d runs, launch to first paint\n", p, n
    printf "  kva          %7.4f s   peak RSS %6.1f MiB\n", kt, km / 1024
    printf "  bare window  %7.4f s   peak RSS %6.1f MiB\n", bt, bm / 1024
    printf "  (bare window with one Chinese label %7.4f s, peak RSS %6.1f MiB)\n", ct, cm / 1024
    ratio = (bt > 0) ? kt / bt : 0
    printf "  time ratio   %7.2f (limit 1.50)   memory difference %+.1f MiB (limit 40)\n", ratio, (km - bm) / 1024
    ok = (ratio <= 1.5) && ((km - bm) / 1024 <= 40)
    print ok ? "  within limits" : "  OVER LIMITS"
    exit ok ? 0 : 1
}'
