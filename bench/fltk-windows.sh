#!/usr/bin/env bash
# What the windowed backend costs, in one run:
#  (a) a run that shows nothing (no DISPLAY) against a C++ program that only starts and
#      exits: the toolkit is never loaded, so the two should be within 1 ms;
#  (b) 10,000 small files with -progress on a virtual display against the same run
#      without it: the progress window should cost at most 1.1 times;
#  (c) the same at a terminal, where the progress window is the terminal's status line.
# Uses hyperfine when installed (scripts/install-deps installs it), else timed loops.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build/default}
bin=$build/bin
[ -x "$bin/QELPcopy" ] && compgen -G "$build/lib*/qelpcopy/libqelp_fltk.so" >/dev/null ||
    { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qelp-bench.XXXXXX")
server=
manager=
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOTSYNC_ROOT=$work/store
"$bin/hotsync-standin" init >/dev/null
"$bin/hotsync-standin" add-user "Jane Smith" JaneS >/dev/null
mkdir -p "$HOTSYNC_ROOT/JaneS" "$work/run"

# Linked with the C++ run-time library as every C++ program is, even one that uses none of
# it (the linker would otherwise drop it).
printf 'int main() { return 0; }\n' > "$work/empty.cpp"
c++ -O2 -Wl,--no-as-needed -o "$work/empty" "$work/empty.cpp" -lstdc++

# The median of the nanosecond times in a file, in milliseconds.
median_of() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e6 }'; }

# The median wall time in milliseconds of RUNS runs of a command, each after PREPARE (a
# shell command, or empty): median_ms RUNS PREPARE COMMAND...
median_ms() {
    local runs=$1 prepare=$2
    shift 2
    if command -v hyperfine >/dev/null; then
        local options=(-N -i --warmup 5 --runs "$runs" --export-csv "$work/result.csv" --style none)
        [ -n "$prepare" ] && options+=(--prepare "$prepare")
        hyperfine "${options[@]}" -- "$(printf '%q ' "$@")" >/dev/null
        awk -F, 'NR == 2 { printf "%.3f", $4 * 1000 }' "$work/result.csv"
        return
    fi
    local start end i
    for ((i = 0; i < runs; i++)); do
        [ -n "$prepare" ] && sh -c "$prepare"
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        echo $((end - start))
    done > "$work/loop.times"
    median_of "$work/loop.times"
}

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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for ((i = 0; i < 150; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
manager=$!
for ((i = 0; i < 150; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
# The two runs alternate, each pair in the other order than the last and into folders of
# their own, so that the disk's slow drift (freed blocks are discarded in the background)
# weighs on both alike. With "terminal", each run is given a terminal of its own (script),
# where the progress window is the terminal's status line.
compare_progress() { # where
    local runs=15 kind i start end
    rm -f "$work/plain.times" "$work/progress.times"
    for ((i = 0; i < runs; i++)); do
        for kind in $( ((i % 2)) && echo "progress plain" || echo "plain progress"); do
            local command=("$bin/QELPcopy" -username "Jane Smith" -hotsyncdir "$kind$i"
                -datapath "$work/files/*.dat")
            [ "$kind" = progress ] && command+=(-progress)
            [ "$1" = terminal ] && command=(script -qec "$(printf '%q ' "${command[@]}")" /dev/null)
            start=$(date +%s%N)
            "${command[@]}" >/dev/null 2>&1 </dev/null || true
            end=$(date +%s%N)
            echo $((end - start)) >> "$work/$kind.times"
        done
        rm -rf "$HOTSYNC_ROOT/JaneS/plain$i" "$HOTSYNC_ROOT/JaneS/progress$i"
    done
    local plain progress
    plain=$(median_of "$work/plain.times")
    progress=$(median_of "$work/progress.times")
    awk -v p="$plain" -v w="$progress" 'BEGIN {
        printf "    without -progress   %8.1f ms\n    with -progress      %8.1f ms\n", p, w
        printf "    ratio               %8.3f (goal: at most 1.1)\n", w / p }'
}
compare_progress window

echo "(c) the same at a terminal, with -progress (the status line) and without"
(unset DISPLAY; compare_progress terminal)
