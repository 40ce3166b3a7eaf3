#!/usr/bin/env bash
# What starting the Windows program costs under Wine when it shows nothing: a headless run
# (-username only, a stand-in store of one user) against an empty program, and against an
# empty program that loads the window system's libraries (user32, gdi32, comctl32) as a
# program importing them at start does. Also lists the window libraries the headless run
# loads (none is the goal: they are delay-loaded until the first window). The program and its
# libraries are timed as they ship, without debug information.
#
# Usage: bench/wine-startup.sh QELPCOPY_EXE [RUNS]
#   QELPCOPY_EXE the 32-bit program (build/windows-x86/bin/QELPcopy.exe) with the stand-in
#                libraries beside it
#   RUNS         runs of each case (default 30)
# Uses the build's Wine prefix (scripts/wine-run's) with one wineserver kept up, no display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/lib/bench.sh"
bench_arguments QELPCOPY_EXE 30 5 "$@"
bin=$(dirname "$program")
export WINEPREFIX=$(dirname "$bin")/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
bench_scratch qelp-winestart
bench_at_exit '"$top/scripts/wine-stop" "$WINEPREFIX"'
shipped_windows_program "$program"

printf 'int main(void) { return 0; }\n' >"$work/empty.c"
printf '#include <windows.h>\n#include <commctrl.h>\nint main(void) {\n%s\n}\n' \
    'INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS}; InitCommonControlsEx(&icc);
     return GetSystemMetrics(SM_CXSCREEN) < 0 || GetStockObject(WHITE_BRUSH) == 0;' \
    >"$work/windows.c"
i686-w64-mingw32-gcc -O2 -mwindows -o "$work/empty.exe" "$work/empty.c"
i686-w64-mingw32-gcc -O2 -mwindows -o "$work/windows.exe" "$work/windows.c" -lcomctl32 -lgdi32

export HOTSYNC_ROOT=$(windows_path "$work/store")
"$top/scripts/wine-run" "$bin/hotsync-standin.exe" init >/dev/null
"$top/scripts/wine-run" "$bin/hotsync-standin.exe" add-user Jane JaneS >/dev/null
mkdir -p "$work/store/JaneS" "$work/run"
cd "$work/run"

window_libraries() {
    WINEDEBUG=+loaddll wine "$@" 2>&1 >/dev/null | grep -oiE '(user32|gdi32|comctl32)\.dll' |
        sort -fu | tr '\n' ' '
}

printf '%-44s %10s  %s\n' "" "median" "window libraries loaded"
printf '%-44s %7s ms  %s\n' "empty program" "$(median_ms "$runs" "" wine "$work/empty.exe")" \
    "$(window_libraries "$work/empty.exe")"
printf '%-44s %7s ms  %s\n' "empty program loading the window libraries" \
    "$(median_ms "$runs" "" wine "$work/windows.exe")" "$(window_libraries "$work/windows.exe")"
printf '%-44s %7s ms  %s\n' "QELPcopy.exe -username Jane (shows nothing)" \
    "$(median_ms "$runs" "" wine "$shipped" -username Jane)" "$(window_libraries "$shipped" -username Jane)"
