# Sourced by the scripts here before they start Xvfb: checks the tools they
# need (xvfb-run, xdotool, import and any named in $e2e_tools) and gives the
# program scratch folders of its own, removed at exit, so no run touches the
# user's files. Sets $work.
for tool in xvfb-run xdotool import ${e2e_tools:-}; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/windows" "$work/drive-c" "$work/machine" "$work/config" "$work/state" "$work/home" "$work/run"
chmod 700 "$work/run"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=Asia/Taipei
export KVA_WINDOWS_DIR="$work/windows" KVA_DRIVE_C="$work/drive-c" KVA_MACHINE_DIR="$work/machine"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
