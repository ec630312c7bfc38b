#!/usr/bin/env bash
# Start-up benchmark: kva from launch to its first paint and from launch to
# ready (tabs 2 to 4 and the secondary windows built, the recovery file looked
# for, Qt's translations loaded), against a bare Qt window showing one Chinese
# label, started the same way and ending after its first paint: the fair
# baseline, since the Chinese face is needed either way. Also: the bare window
# without the label, and with the two steps kva adds for its users (the
# translations and the recovery check) to show what those cost alone.
#
#   bench/gui/startup.sh [BUILD_DIR] [RUNS] [BEFORE_BUILD_DIR]
#
# RUNS (default 10) interleaved rounds; each line gives min / median / max of
# the wall time and the peak memory (max RSS). With BEFORE_BUILD_DIR (a build
# of an older commit) its kva is measured in the same rounds; an older kva that
# knows no --quit-when-ready shows only its first paint.
#
# Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; with
# KVA_BENCH_XVFB=1 everything runs inside one Xvfb server (xvfb-run -a).
# Limits: first paint within 1.1x the baseline, ready within 1.3x, peak memory
# within +15 MiB, translations and recovery check within +10 %.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-10}
before=${3:-}
kva="$build/app/kva"
bare="$build/bench/gui/bench_bare_window"
for exe in "$kva" "$bare" ${before:+"$before/app/kva"}; do
    [ -x "$exe" ] || { echo "missing $exe: build first (cmake --build ...)" >&2; exit 2; }
done

if [ "${KVA_BENCH_XVFB:-0}" = 1 ] && [ -z "${KVA_BENCH_INNER:-}" ]; then
    KVA_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs" "$before"
fi
if [ -z "${DISPLAY:-}" ] || [ "${KVA_BENCH_XVFB:-0}" != 1 ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi

# The program's files go to a scratch folder, never to the user's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/windows" "$work/machine" "$work/state" "$work/run" "$work/config"
chmod 700 "$work/run"
export KVA_WINDOWS_DIR="$work/windows" KVA_MACHINE_DIR="$work/machine" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run" KVA_DRIVE_C="$work" XDG_CONFIG_HOME="$work/config"

# Appends "seconds maxrss_kib" of one run to the file $1: the wall time from
# launch until the program ends itself, and its peak resident memory.
measure() {
    local out=$1 start end
    shift
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 ))e-6 $(cat "$work/time")" | awk '{printf "%.4f %s\n", $1, $2}' >>"$out"
}

# The older kva may not know --quit-when-ready: it would not end by itself.
before_ready=0
if [ -n "$before" ] && grep -q -- --quit-when-ready "$before/app/kva"; then
    before_ready=1
fi

declare -A cmd=(
    [bare]="$bare"
    [cjk]="$bare --chinese-label"
    [extras]="$bare --chinese-label --translations-and-recovery"
    [paint]="$kva --quit-after-first-paint"
    [ready]="$kva --quit-when-ready"
)
order=(cjk paint ready bare extras)
if [ -n "$before" ]; then
    cmd[before_paint]="$before/app/kva --quit-after-first-paint"
    order+=(before_paint)
    if [ "$before_ready" = 1 ]; then
        cmd[before_ready]="$before/app/kva --quit-when-ready"
        order+=(before_ready)
    fi
fi

. "$(dirname "$0")/rounds.sh"
run_rounds


echo "platform ${QT_QPA_PLATFORM:-xcb}, $runs interleaved rounds; time min / median / max, peak RSS min / median / max"
label() {
    case $1 in
        cjk) echo "baseline: bare window + one Chinese label" ;;
        bare) echo "bare window, no label" ;;
        extras) echo "baseline + translations + recovery check" ;;
        paint) echo "kva launch -> first paint" ;;
        ready) echo "kva launch -> ready" ;;
        before_paint) echo "before: kva launch -> first paint" ;;
        before_ready) echo "before: kva launch -> ready" ;;
    esac
}
for k in "${order[@]}"; do
    read -r t0 t1 t2 < <(stats "$work/$k" 1)
    read -r m0 m1 m2 < <(stats "$work/$k" 2)
    awk -v l="$(label "$k")" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v m0="$m0" -v m1="$m1" -v m2="$m2" \
        'BEGIN { printf "  %-44s %7.4f %7.4f %7.4f s   %6.1f %6.1f %6.1f MiB\n", l, t0, t1, t2, m0/1024, m1/1024, m2/1024 }' 
done

median_of() { stats "$work/$1" "$2" | cut -d' ' -f2; }
base_t=$(median_of cjk 1)
base_m=$(median_of cjk 2)
awk -v b="$base_t" -v bm="$base_m" -v p="$(median_of paint 1)" -v r="$(median_of ready 1)" \
    -v pm="$(median_of paint 2)" -v rm="$(median_of ready 2)" -v e="$(median_of extras 1)" \
    -v bp="$( [ -n "$before" ] && median_of before_paint 1 || echo 0)" \
    -v bpm="$( [ -n "$before" ] && median_of before_paint 2 || echo 0)" 'BEGIN {
    fp = p / b; rd = r / b; mem = (rm > pm ? rm : pm); dm = (mem - bm) / 1024; ex = e / b
    printf "ratios to the baseline (medians):\n"
    printf "  first paint %5.2f (limit 1.10)   ready %5.2f (limit 1.30)   peak RSS %+6.1f MiB (limit +15)\n", fp, rd, dm
    printf "  translations + recovery check %+5.1f %% of the baseline (limit +10 %%)\n", (ex - 1) * 100
    if (bp > 0) {
        printf "  before: first paint %5.2f, peak RSS %+6.1f MiB\n", bp / b, (bpm - bm) / 1024
    }
    ok = (fp <= 1.10) && (rd <= 1.30) && (dm <= 15) && (ex <= 1.10)
    print ok ? "  within limits" : "  OVER LIMITS"
    exit ok ? 0 : 1
}'
