#!/usr/bin/env bash
# What the FLTK windows cost, in one run:
#  (a) a run that shows nothing (no DISPLAY) against a C++ program that only starts and
#      exits: the toolkit is never loaded, so the two should be within 1 ms;
#  (b) 10,000 small files with -progress on a virtual display against the same run
#      without it: the progress window should cost at most 1.1 times;
#  (c) the same at a terminal, where the progress window is the terminal's status line;
#  (d) (b) on one processor, where each file is copied in its turn: by a thread of its own
#      while the window holds back the file's line, so that the window can show it.
# Uses hyperfine when installed (scripts/install-deps installs it), else timed loops. The
# scratch folder is made under $BENCH_DIR (default /tmp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build/default}
bin=$build/bin
[ -x "$bin/QELPcopy" ] && compgen -G "$build/lib*/qelpcopy/libqelp_fltk.so" >/dev/null ||
    { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }

# shellcheck source=bench/lib/bench.sh
. "$top/bench/lib/bench.sh"
# shellcheck source=scripts/lib/virtual-display.sh
. "$top/scripts/lib/virtual-display.sh"
bench_scratch qelp-fltk-windows
bench_at_exit virtual_display_stop

export HOTSYNC_ROOT=$work/store
"$bin/hotsync-standin" init >/dev/null
"$bin/hotsync-standin" add-user "Jane Smith" JaneS >/dev/null
mkdir -p "$HOTSYNC_ROOT/JaneS" "$work/run"

empty_program "$work/empty"

cd "$work/run"
echo "(a) a run that shows nothing against a program that only starts"
empty=$(unset DISPLAY; median_ms 500 "" "$work/empty")
headless=$(unset DISPLAY; median_ms 500 "" "$bin/QELPcopy" -username "Jane Smith")
awk -v e="$empty" -v h="$headless" 'BEGIN {
    printf "    empty C++ program   %8.3f ms\n    QELPcopy, headless  %8.3f ms\n", e, h
    printf "    difference          %8.3f ms (goal: at most 1 ms)\n", h - e }'

echo "(b) 10,000 small files, with -progress on a virtual display and without"
mkdir -p "$work/files"
for ((i = 0; i < 10000; i++)); do printf 'file %05d\n' "$i" > "$work/files/f$i.dat"; done
virtual_display_start "$work"
# The two runs alternate, each pair in the other order than the last and into folders of
# their own, so that the disk's slow drift (freed blocks are discarded in the background)
# weighs on both alike. With "terminal", each run is given a terminal of its own (script),
# where the progress window is the terminal's status line; with "one-processor", each run
# may use only the first processor this script may use.
first_processor=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')
compare_progress() { # where
    local runs=15 kind i plain_us=() progress_us=()
    for ((i = 0; i < runs; i++)); do
        for kind in $( ((i % 2)) && echo "progress plain" || echo "plain progress"); do
            local command=("$bin/QELPcopy" -username "Jane Smith" -hotsyncdir "$kind$i"
                -datapath "$work/files/*.dat")
            [ "$kind" = progress ] && command+=(-progress)
            [ "$1" = terminal ] && command=(script -qec "$(printf '%q ' "${command[@]}")" /dev/null)
            [ "$1" = one-processor ] && command=(taskset -c "$first_processor" "${command[@]}")
            if [ "$kind" = progress ]; then
                progress_us+=("$(timed_us "${command[@]}" 2>/dev/null </dev/null)")
            else
                plain_us+=("$(timed_us "${command[@]}" 2>/dev/null </dev/null)")
            fi
        done
        rm -rf "$HOTSYNC_ROOT/JaneS/plain$i" "$HOTSYNC_ROOT/JaneS/progress$i"
    done
    local plain progress
    plain=$(awk -v us="$(median "${plain_us[@]}")" 'BEGIN { print us / 1000 }')
    progress=$(awk -v us="$(median "${progress_us[@]}")" 'BEGIN { print us / 1000 }')
    awk -v p="$plain" -v w="$progress" 'BEGIN {
        printf "    without -progress   %8.1f ms\n    with -progress      %8.1f ms\n", p, w
        printf "    ratio               %8.3f (goal: at most 1.1)\n", w / p }'
}
compare_progress window

echo "(c) the same at a terminal, with -progress (the status line) and without"
(unset DISPLAY; compare_progress terminal)

echo "(d) (b) on one processor"
compare_progress one-processor
