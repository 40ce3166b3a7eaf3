#!/usr/bin/env bash
# What a large stand-in store costs a run: QELPcopy hands 1,000 application files to the
# stand-in install aide for the last of 100,000 users, against the same run for the only
# user of a one-user store. Each run starts with the user's Install folder missing, so it
# also makes the round trip through ordinal 106 once; the calls log is emptied before each.
#
# Usage: bench/standin.sh QELPCOPY [RUNS]
#   QELPCOPY the program (build/default/bin/QELPcopy), with the stand-in libraries beside it
#   RUNS     runs of each store, alternating (default 5)
# The scratch folder is made under $BENCH_DIR (default /tmp) and removed at the end.
set -euo pipefail
# shellcheck source=bench/lib/bench.sh
. "$(dirname "$0")/lib/bench.sh"

bench_arguments QELPCOPY 5 1 "$@"
users=100000
apps=1000

bench_scratch standinbench

echo "making $users users and $apps application files in $work ..."
mkdir -p "$work/apps" "$work/logs" "$work/large/Bench" "$work/small/Bench"
awk -v n="$users" 'BEGIN {
    for (i = 1; i < n; i++) printf "%d\tu%d\tUser %d\n", i, i, i
    printf "%d\tBench\tBench\n", n }' >"$work/large/users"
printf '1\tBench\tBench\n' >"$work/small/users"
head -c $((apps * 1024)) /dev/urandom | (cd "$work/apps" && split -b 1024 -a 4 -d \
    --additional-suffix=.app - a)
sync

# Microseconds one run takes for the store; checks that every file was accepted.
timed() { # store
    local root=$work/$1 t0 t1 status=0
    rm -rf "$root/Bench/Install" "$root/calls"
    t0=$EPOCHREALTIME
    (cd "$work/logs" && HOTSYNC_ROOT="$root" "$program" -username Bench \
        -applicationpath "$work/apps/*.app" >/dev/null) || status=$?
    t1=$EPOCHREALTIME
    # The exit status is the number of files handled, 254 standing for 254 or more.
    local installed
    installed=$(find "$root/Bench/Install" -type f | wc -l)
    if ((status != 254 || installed != apps)); then
        echo "$1 store: exit status $status, $installed of $apps files installed" >&2
        exit 1
    fi
    echo $(((${t1/./} - ${t0/./})))
}

large_us=()
small_us=()
for ((i = 0; i < runs; i++)); do
    for store in $( ((i % 2 == 0)) && echo "large small" || echo "small large"); do
        if [[ $store == large ]]; then
            large_us+=("$(timed large)")
        else
            small_us+=("$(timed small)")
        fi
    done
done

l=$(median "${large_us[@]}")
s=$(median "${small_us[@]}")
echo "$runs runs of each, alternating; medians:"
awk -v l="$l" -v s="$s" -v u="$users" -v a="$apps" 'BEGIN {
    printf "%d application files, %d users: %9.1f ms   1 user: %9.1f ms   ratio %.2f\n",
        a, u, l / 1000, s / 1000, l / s }'
echo "    $users users (us): ${large_us[*]}"
echo "    1 user (us):       ${small_us[*]}"
