#!/usr/bin/env bash
# Measures a copy program against "cp -f SRC/* DST/" on the cases the install meets, with
# "rsync -rI SRC/ DST/" beside them as the peer that, like the program, replaces a file by
# renaming a complete copy over it, and the durable peers (every file on the disk before it
# has its name, as the program does) of bench/peer/durable-copy.c, the program's goal being
# within 1.1 of the best of them:
#   (a) 10,000 files of 4 KiB into an empty folder,
#   (b) the same into a folder that already holds an older copy of every file,
#   (c) four files of 256 MiB into an empty folder,
# and the program's peak memory on (a) and on 100,000 tiny files.
#
# Usage: bench/copy.sh QELPCOPY [RUNS]
#   QELPCOPY the program (build/default/bin/QELPcopy), run without progress for a stand-in
#            user whose destination folder is DST
#   RUNS     runs of each program per case, in turns, at least 5 (default 7)
# The scratch folder is made under $BENCH_DIR (default /tmp) and removed at the end.
# CASES (default "a b c m") picks cases; m is the peak memory. OTHER=PROGRAM runs another build
# of the program (today's, say) in the same turns, as a column of its own. WITH_RSYNC_FSYNC=1
# adds "rsync -rI --fsync" (several seconds a run).
set -euo pipefail
# shellcheck source=bench/lib/bench.sh
. "$(dirname "$0")/lib/bench.sh"

bench_arguments QELPCOPY 7 5 "$@"
bench_scratch copybench
other=${OTHER:+$(realpath "$OTHER")}

# Files made by splitting one stream: one process instead of one per file.
make_files() { # folder count size
    mkdir -p "$1"
    head -c $(($2 * $3)) /dev/urandom | (cd "$1" && split -b "$3" -a 6 -d - f)
}

cases=" ${CASES:-a b c m} "
wants() { [[ $cases == *" $1 "* ]]; }

echo "making the sources in $work ..."
make_files "$work/small" 10000 4096
! wants m || make_files "$work/tiny" 100000 16
! wants c || make_files "$work/big" 4 $((256 << 20))
sync

# The stand-in user's destination is $work/u/dst/: root $work, user directory u, sub-folder
# dst. The log goes to a folder of its own.
mkdir -p "$work/u" "$work/logs"
printf '1\tu\tBench\n' >"$work/users"
run_with() { # program src dst [launcher ...]
    local program=$1 src=$2 dst=$3
    shift 3
    (cd "$work/logs" && HOTSYNC_ROOT="$work" "$@" "$program" -username Bench \
        -hotsyncdir "${dst##*/}" -datapath "$src/*")
}
run_tool() { run_with "$program" "$1" "$2"; }
run_other() { run_with "$other" "$1" "$2"; }
one_cpu=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
run_one() { run_with "$program" "$1" "$2" taskset -c "$one_cpu"; }
# Through a shell, so the cost of expanding the names counts as the tool's search does.
run_cp() { bash -c 'cp -f "$0"/* "$1"/' "$1" "$2"; }
run_rsync() { rsync -rI "$1"/ "$2"/; }

# The durable peers: the simplest program that does the same crash-safe work, every file on
# the disk before it has its name, in any order on N threads (bench/peer/durable-copy.c);
# "syncfs" syncs the file system once for 64 copies a thread, "fdatasync" flushes each file.
peer=$work/durable-copy
cc -O2 -pthread -o "$peer" "$(dirname "$0")/peer/durable-copy.c"
peers=(syncfs-4 syncfs-8 fdatasync-8)
run_peer() { # way-threads src dst
    "$peer" "$2" "$3" "${1#*-}" "${1%-*}" 64
}
run_rsync_fsync() { rsync -rI --fsync "$1"/ "$2"/; }

bench_case() { # label mode src goal (a ratio to cp)
    local label=$1 mode=$2 src=$3 goal=$4 dst=$work/u/dst
    local -A us=()
    local -a who_all=(tool cp rsync one "${peers[@]}") orders=()
    local k who
    [[ -z ${WITH_RSYNC_FSYNC:-} ]] || who_all+=(rsync-fsync)
    [[ -z $other ]] || who_all+=(other)
    # Each one leads a turn in its order, so no one always runs on a disk the others warmed.
    for ((k = 0; k < ${#who_all[@]}; k++)); do
        orders+=("${who_all[*]:k} ${who_all[*]:0:k}")
    done
    rm -rf "$dst"
    for ((i = 0; i < runs; i++)); do
        for who in ${orders[i % ${#orders[@]}]}; do
            prepare_destination "$mode" "$src" "$dst"
            case $who in
            tool)
                us[tool]+=" $(timed_us run_tool "$src" "$dst")"
                if ((i == 0)) && ! diff -rq "$src" "$dst" >/dev/null; then
                    echo "$label: the program's copy differs from the source" >&2
                    exit 1
                fi
                ;;
            other) us[other]+=" $(timed_us run_other "$src" "$dst")" ;;
            cp) us[cp]+=" $(timed_us run_cp "$src" "$dst")" ;;
            rsync) us[rsync]+=" $(timed_us run_rsync "$src" "$dst")" ;;
            rsync-fsync) us[rsync-fsync]+=" $(timed_us run_rsync_fsync "$src" "$dst")" ;;
            one) us[one]+=" $(timed_us run_one "$src" "$dst")" ;;
            *) us[$who]+=" $(timed_us run_peer "$who" "$src" "$dst")" ;;
            esac
        done
    done
    rm -rf "$dst"
    local -A med=()
    for who in "${who_all[@]}"; do
        # shellcheck disable=SC2086
        med[$who]=$(median ${us[$who]})
    done
    local t=${med[tool]} c=${med[cp]} best=
    for who in "${peers[@]}"; do
        [[ -n $best ]] && ((${med[$who]%.*} >= ${med[$best]%.*})) || best=$who
    done
    awk -v l="$label" -v t="$t" -v c="$c" -v r="${med[rsync]}" -v g="$goal" 'BEGIN {
        printf "%-44s program %9.1f ms   cp %9.1f ms   rsync %9.1f ms\n", l, t / 1000, c / 1000, r / 1000
        printf "%-44s program/cp %.3f (goal <= %.2f) %s   rsync/cp %.3f\n", "", t / c, g,
            (t / c <= g) ? "met" : "MISSED", r / c }'
    awk -v t="$t" -v p="${med[$best]}" -v b="$best" 'BEGIN {
        printf "    best durable peer (%s) %9.1f ms   program/peer %.3f (goal <= 1.10) %s\n",
            b, p / 1000, t / p, (t / p <= 1.1) ? "met" : "MISSED" }'
    [[ -z $other ]] || awk -v t="$t" -v x="${med[other]}" \
        'BEGIN { printf "    program/other %.3f\n", t / x }'
    for who in "${who_all[@]}"; do
        [[ $who == tool ]] && continue
        awk -v w="$who" -v m="${med[$who]}" -v c="$c" \
            'BEGIN { printf "    %-12s %9.1f ms   /cp %.3f\n", w, m / 1000, m / c }'
    done
    for who in "${who_all[@]}"; do
        printf '    %-12s runs (us):%s\n' "$who" "${us[$who]}"
    done
}

peak_memory() { # label src
    local dst=$work/u/dst
    prepare_destination empty "$2" "$dst"
    # The exit status is the number of files copied (254 for that many and more).
    (cd "$work/logs" && HOTSYNC_ROOT="$work" /usr/bin/time -f %M -o "$work/rss" \
        "$program" -username Bench -hotsyncdir dst -datapath "$2/*" >/dev/null) || true
    # time puts a line about the exit status first; the figure is the last line.
    tail -n 1 "$work/rss" | awk -v l="$1" '{ printf "%-44s peak memory %6.2f MiB (goal < 8 MiB) %s\n",
        l, $1 / 1024, ($1 < 8192) ? "met" : "MISSED" }' 
    rm -rf "$dst"
}

echo "$runs runs of each, in turns; medians:"
! wants a || bench_case "(a) 10,000 x 4 KiB into an empty folder" empty "$work/small" 1.00
! wants b || bench_case "(b) 10,000 x 4 KiB over older copies" existing "$work/small" 0.60
! wants c || bench_case "(c) 4 x 256 MiB into an empty folder" empty "$work/big" 1.02
! wants m || peak_memory "(a) 10,000 x 4 KiB" "$work/small"
! wants m || peak_memory "100,000 x 16 bytes" "$work/tiny"
