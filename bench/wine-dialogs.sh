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
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib/bench.sh
. "$top/bench/lib/bench.sh"
# shellcheck source=scripts/lib/virtual-display.sh
. "$top/scripts/lib/virtual-display.sh"

bench_arguments QELPCOPY_EXE 9 5 "$@"
build=$(dirname "$(dirname "$program")")

bench_scratch qelp-wine-dialogs
bench_at_exit "wineserver -k >/dev/null 2>&1"
bench_at_exit virtual_display_stop
virtual_display_start "$work"

export WINEPREFIX=$build/wine-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k >/dev/null 2>&1 || true
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; } </dev/null >/dev/null 2>&1
(wineserver -p && wine cmd.exe /c exit) </dev/null >/dev/null 2>&1

mkdir -p "$work/src" "$work/store/u" "$work/run"
head -c $((1000 * 4096)) /dev/urandom | (cd "$work/src" && split -b 4096 -a 4 -d --additional-suffix=.dat - f)
printf '1\tu\tBench\n' >"$work/store/users"
export HOTSYNC_ROOT=$(windows_path "$work/store")
pattern="$(windows_path "$work/src")\\*.dat"

# One run into an empty destination folder; its wall time in milliseconds.
run_ms() {
    rm -rf "$work/store/u/QELP"
    local us
    us=$(cd "$work/run" && timed_us wine "$program" -username Bench -datapath "$pattern" "$@" 2>/dev/null)
    [ "$(ls "$work/store/u/QELP" | wc -l)" -eq 1000 ] || { echo "a run did not copy 1,000 files" >&2; exit 1; }
    echo $((us / 1000))
}

run_ms >/dev/null
run_ms -progress >/dev/null
plain_ms=()
progress_ms=()
nowindow_ms=()
for ((i = 0; i < runs; i++)); do
    plain_ms+=("$(run_ms)")
    progress_ms+=("$(run_ms -progress)")
    nowindow_ms+=("$(DISPLAY='' run_ms -progress)")
done
plain=$(median "${plain_ms[@]}")
progress=$(median "${progress_ms[@]}")
nowindow=$(median "${nowindow_ms[@]}")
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
    shown=()
    for ((i = 0; i < 3; i++)); do shown+=("$(shown_ms)"); done
    echo "a licence of $size MiB on the screen under Wine after $(median "${shown[@]}") ms (median of 3 runs)"
done
