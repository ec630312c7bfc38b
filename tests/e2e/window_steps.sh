# Sourced by the scripts here once they run under Xvfb: the steps they share.

# Waits for a condition (a shell command) up to the given tenths of a second.
waitfor() {
    for _ in $(seq "$2"); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# A returning applicant: keying the full ID 12345678 fills in the Chinese
# name, address, phone and contact person from the applicant memory, so no
# Chinese text has to go through xdotool's keyboard remapping (which can drop
# characters on a busy machine).
remember_applicant() {
    printf '%s\r\n' '[BasicInfo]' 'Total=1' '[APPLY_DATA1]' 'NAME=測試股份有限公司' \
        'ADDR=台北市重慶南路一段1號' 'TEL=02-23456789' 'ID=12345678' 'Connect=王小明' |
        iconv -f utf-8 -t cp950 >"$KVA_WINDOWS_DIR/VEXAAPP.ini"
}

# Finds the main window once it shows, sets $wid and gives it the focus.
focus_main_window() {
    wid=$(xdotool search --sync --onlyvisible --name '作業人員' | head -1)
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}

tab() { xdotool key --clearmodifiers Tab; }
typed() { xdotool type --delay 20 "$1"; }
