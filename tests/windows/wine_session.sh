# Sourced by the Windows real-window tests: a Wine prefix of their own on an Xvfb
# display of their own, with the fonts a Traditional Chinese Windows has, and the
# steps a user takes in kva.exe. Every wait is for something to appear, bounded.
# Sets $work (removed at exit with everything started here).
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in Xvfb xdotool import localedef; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
stop_session() {
  WINEPREFIX=$work/prefix "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_session EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# An X display of its own: Xvfb names the display it took on the descriptor.
start_display() {
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local n
  read -r -t 30 n <&"$display_fd" || fail "Xvfb did not start"
  export DISPLAY=:$n
}

# A new prefix with the code page of Taiwan, its locale compiled into the scratch folder.
start_prefix() {
  mkdir -p "$work/locales"
  localedef -i zh_TW -f UTF-8 "$work/locales/zh_TW.UTF-8"
  unset LANG LANGUAGE
  export LOCPATH=$work/locales WINEPREFIX=$work/prefix WINEDEBUG=-all
  { export LC_ALL=zh_TW.UTF-8; } 2>/dev/null
  "$wine" wineboot -i >/dev/null 2>&1
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  cp /usr/share/fonts/truetype/arphic/ukai.ttc /usr/share/fonts/truetype/arphic/uming.ttc \
    /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$fonts/"
  # Wine's own dialogs draw with "MS Shell Dlg": the Ming face, as on a Chinese Windows.
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'MS Shell Dlg' /d 'AR PL UMing TW' /f >/dev/null 2>&1
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'MS Shell Dlg 2' /d 'AR PL UMing TW' /f >/dev/null 2>&1
}

# The Windows name of a file here (Wine's drive Z: is the root).
windows_name() { printf 'Z:%s' "${1//\//\\}"; }

# Waits (bounded) for a window whose title holds the text, and gives it the focus.
wait_window() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1) || true
  [ -n "$id" ] || fail "no window \"$1\" appeared"
  timeout 10 xdotool windowfocus --sync "$id" 2>/dev/null || true
  echo "$id"
}

# Waits (bounded) for a file to be written whole (its size settles).
wait_file() {
  local size=-1
  for _ in $(seq 300); do
    if [ -s "$1" ] && [ "$(stat -c %s "$1")" = "$size" ]; then
      return 0
    fi
    [ -e "$1" ] && size=$(stat -c %s "$1")
    sleep 0.1
  done
  fail "$1 was not written"
}

# In the system's save dialog: the whole name replaced by the one given, then Enter.
answer_save_dialog() {
  wait_window "另存新檔" >/dev/null
  xdotool key End shift+Home
  xdotool type --delay 20 "$1"
  xdotool key Return
}
