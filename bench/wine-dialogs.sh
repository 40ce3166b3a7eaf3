#!/usr/bin/env bash
# What the Windows program's progress window costs under Wine: 1,000 files of 4 KiB copied
# into an empty folder with -progress on a virtual display, against the same run without
# it; the window should cost at most 1.1 times. A third case runs -progress where no window
# can be made (no display), to tell the window's cost from the run's own for the option
# (the files are counted first for the bar's range). Then the time from the start until the
# agreement is on the screen, for a licence of 1 MiB and one of 64 MiB (the most the notes
# dialog takes), medians of 3 runs each.
#
# Usage: bench/wine-dialogs.sh QELPCOPY_EXE [RUNS]
#   QELPCOPY_EXE the 32-bit program (build/windows-x86/bin/QELPcopy.exe) with the stand-in
#                libraries beside it
#   RUNS         runs of each case, alternating, at least 5 (default 9)
# Starts its own Xvfb and openbox; the runs share a Wine prefix of their own beside the
# program's build (made with the display on first use) and one wineserver kept up.
set -euo pipefail

if [[ $# -lt 1 || ! -f $1 ]]; then
    echo "usage: $0 QELPCOPY_EXE [RUNS]" >&2
    exit 2
fi
program=$(realpath "$1")
runs=${2:-9}
((runs >= 5)) || runs=5
build=$(dirname "$(dirname "$program")")

work=$(mktemp -d "${BENCH_DIR:-/tmp}/qelp-winewin.XXXXXX")
server=
manager=
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
windows() { printf 'Z:%s' "$1" | tr / '\\'; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox >/dev/null 2>&1 &
manager=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

export WINEPREFIX=$build/wine-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k >/dev/null 2>&1 || true
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; } </dev/null >/dev/null 2>&1
(wineserver -p && wine cmd.exe /c exit) </dev/null >/dev/null 2>&1

mkdir -p "$work/src" "$work/store/u" "$work/run"
head -c $((1000 * 4096)) /dev/urandom | (cd "$work/src" && split -b 4096 -a 4 -d --additional-suffix=.dat - f)
printf '1\tu\tBench\n' >"$work/store/users"
export HOTSYNC_ROOT=$(windows "$work/store")
pattern="$(windows "$work/src")\\*.dat"

# One run into an empty destination folder; its wall time in milliseconds.
run_ms() {
    rm -rf "$work/store/u/QELP"
    local start end
    start=$(date +%s%N)
    (cd "$work/run" && wine "$program" -username Bench -datapath "$pattern" "$@" >/dev/null 2>&1) || true
    end=$(date +%s%N)
    [ "$(ls "$work/store/u/QELP" | wc -l)" -eq 1000 ] || { echo "a run did not copy 1,000 files" >&2; exit 1; }
    echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

run_ms >/dev/null
run_ms -progress >/dev/null
for ((i = 0; i < runs; i++)); do
    run_ms >>"$work/plain.ms"
    run_ms -progress >>"$work/progress.ms"
    DISPLAY= run_ms -progress >>"$work/nowindow.ms"
done
plain=$(median <"$work/plain.ms")
progress=$(median <"$work/progress.ms")
nowindow=$(median <"$work/nowindow.ms")
echo "1,000 files under Wine, medians of $runs runs: without -progress ${plain} ms, with ${progress} ms, with it and no window ${nowindow} ms"
awk -v a="$progress" -v b="$plain" -v c="$nowindow" \
    'BEGIN { printf "progress / plain: %.2f; progress / progress without a window: %.2f\n", a / b, a / c }'

# A licence of about the given size in MiB, in lines of licence text with CR LF ends, below
# the notes dialog's bound of 64 MiB.
licence() {
    local line='Permission is hereby granted to use, copy and distribute this software, provided that this notice appears in all copies.'
    awk -v n=$(($1 * 1024 * 1024 / (${#line} + 2) - 1)) -v line="$line" \
        'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", line }' >"$work/run/license.txt"
}
# From the start until the agreement's window is visible, in milliseconds; Escape then
# refuses it and the run ends.
shown_ms() {
    local start end pid
    start=$(date +%s%N)
    (cd "$work/run" && exec wine "$program" -licensepath license.txt -username Bench >/dev/null 2>&1) &
    pid=$!
    until xdotool search --onlyvisible --name '^Terms of Agreement$' >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "the run ended before the agreement was shown" >&2; exit 1; }
        sleep 0.05
    done
    end=$(date +%s%N)
    xdotool search --onlyvisible --name '^Terms of Agreement$' windowactivate --sync key Escape >/dev/null 2>&1 || true
    wait "$pid" || true
    echo $(((end - start) / 1000000))
}
for size in 1 64; do
    licence "$size"
    for ((i = 0; i < 3; i++)); do shown_ms; done >"$work/licence-$size.ms"
    echo "a licence of $size MiB on the screen under Wine after $(median <"$work/licence-$size.ms") ms (median of 3 runs)"
done
