#!/usr/bin/env bash
# Start-up of kva.exe under Wine, as bench/gui/startup.sh measures it on Linux: from
# launch to the first paint and to ready, against the bare Qt window with one Chinese
# label built the same way (the baseline), each a real window of Wine's on Xvfb with
# the windows platform. One wineserver serves every run, so its start is counted in
# none; Wine's own start-up is in every run, the baseline's too.
#
#   bench/gui/startup-windows.sh [WINDOWS_BUILD_DIR] [RUNS]      (default build-win64, 10)
#
# RUNS interleaved rounds; each line gives min / median / max of the wall time and the
# peak memory of the process (max RSS).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-win64}")
runs=${2:-10}
for exe in "$build/app/kva.exe" "$build/bench/gui/bench_bare_window.exe"; do
  [ -e "$exe" ] || { echo "missing $exe: build the Windows stage first (scripts/test-windows)" >&2; exit 2; }
done
. tests/windows/wine_session.sh
start_display
start_prefix
# The programs as installed, the baseline beside them (Qt's files found the same way).
cmake --install "$build" --prefix "$work/kva" >/dev/null
cp "$build/bench/gui/bench_bare_window.exe" "$work/kva/bin/"
mkdir -p "$work/windows" "$work/machine" "$work/state" "$work/config"
export KVA_WINDOWS_DIR=$(windows_name "$work/windows") KVA_MACHINE_DIR=$(windows_name "$work/machine")
export XDG_STATE_HOME=$(windows_name "$work/state") XDG_CONFIG_HOME=$(windows_name "$work/config")
export KVA_DRIVE_C=$(windows_name "$work")
"$wineserver" -p || true  # a server already running (wineboot's) is made to stay
bin=$work/kva/bin

measure() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time" "$wine" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(((end - start) / 1000))e-6 $(cat "$work/time")" | awk '{printf "%.4f %s\n", $1, $2}' >>"$out"
}
declare -A cmd=(
  [cjk]="$bin/bench_bare_window.exe --chinese-label"
  [paint]="$bin/kva.exe --quit-after-first-paint"
  [ready]="$bin/kva.exe --quit-when-ready"
)
order=(cjk paint ready)
. "$(dirname "$0")/rounds.sh"
run_rounds

echo "Wine $("$wine" --version 2>/dev/null), windows platform on Xvfb, $runs interleaved rounds; time min / median / max, peak RSS"
for k in "${order[@]}"; do
  case $k in
    cjk) label="baseline: bare window + one Chinese label" ;;
    paint) label="kva.exe launch -> first paint" ;;
    ready) label="kva.exe launch -> ready" ;;
  esac
  read -r t0 t1 t2 < <(stats "$work/$k" 1)
  read -r m0 m1 m2 < <(stats "$work/$k" 2)
  awk -v l="$label" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v m0="$m0" -v m1="$m1" -v m2="$m2" \
    'BEGIN { printf "  %-44s %7.4f %7.4f %7.4f s   %6.1f %6.1f %6.1f MiB\n", l, t0, t1, t2, m0/1024, m1/1024, m2/1024 }'
done
median_of() { stats "$work/$1" "$2" | cut -d' ' -f2; }
awk -v b="$(median_of cjk 1)" -v p="$(median_of paint 1)" -v r="$(median_of ready 1)" \
  -v bm="$(median_of cjk 2)" -v rm="$(median_of ready 2)" 'BEGIN {
  printf "ratios to the baseline (medians): first paint %.2f, ready %.2f, peak RSS %+.1f MiB\n", p / b, r / b, (rm - bm) / 1024 }'
