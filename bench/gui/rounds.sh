# Sourced by the start-up benchmarks: the rounds and the figures they share.
# Needs $work, $runs, the array order (the names of the programs, in order), the
# associative array cmd (each name's command line) and a function measure FILE CMD...

# Warms the file cache once, then alternates the programs round by round so that
# whatever else the machine does weighs on all alike.
run_rounds() {
    local k
    for k in "${order[@]}"; do
        measure "$work/warm" ${cmd[$k]}
        : >"$work/$k"
    done
    for _ in $(seq "$runs"); do
        for k in "${order[@]}"; do
            measure "$work/$k" ${cmd[$k]}
        done
    done
}

# "min median max" of column $2 of file $1.
stats() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR]=$1} END {
        m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2
        print a[1], m, a[NR]}'
}
