#!/usr/bin/env bash
# What the Windows program's progress window costs under Wine: 1,000 files of 4 KiB copied
# into an empty folder with -progress on a virtual display, against the same run without
# it; the window should cost at most 1.1 times. A third case runs -progress where no window
# can be made (no display), to tell the window's cost from the run's own for the option
# (the files are counted first for the bar's range).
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
