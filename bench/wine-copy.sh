#!/usr/bin/env bash
# Measures QELPcopy.exe under Wine against Wine's own robocopy (xcopy /y where robocopy is
# missing) on the cases the install meets:
#   (a) 1,000 files of 4 KiB into an empty folder,
#   (b) the same into a folder that already holds an older copy of every file.
#
# Usage: bench/wine-copy.sh QELPCOPY_EXE [RUNS]
#   QELPCOPY_EXE the program (build/windows-x86/bin/QELPcopy.exe); the stand-in libraries
#                beside it answer for a user whose destination folder is DST
#   RUNS         runs of each program per case, alternating, at least 5 (default 7)
# The programs run in the build's Wine prefix through scripts/wine-run, one wineserver kept
# up throughout; QELPcopy.exe and its libraries as they ship, without debug information. The
# scratch folder is made under $BENCH_DIR (default /tmp).
set -euo pipefail
# shellcheck source=bench/lib/bench.sh
. "$(dirname "$0")/lib/bench.sh"

bench_arguments QELPCOPY_EXE 7 5 "$@"
wine_run=$(dirname "$0")/../scripts/wine-run
wine_run=$(realpath "$wine_run")

bench_scratch winebench
export WINEPREFIX=${WINEPREFIX:-$(dirname "$(dirname "$program")")/wine}
shipped_windows_program "$program"

mkdir -p "$work/small" "$work/u" "$work/logs"
head -c $((1000 * 4096)) /dev/urandom | (cd "$work/small" && split -b 4096 -a 4 -d - f)
printf '1\tu\tBench\n' >"$work/users"

# The other tool: robocopy when Wine has it, else xcopy.
if "$wine_run" robocopy.exe /? >/dev/null 2>&1 || [[ $? -lt 16 ]]; then
    other=robocopy
else
    other=xcopy
fi
"$wine_run" cmd.exe /c exit >/dev/null 2>&1 || true

run_tool() { # src dst
    (cd "$work/logs" && HOTSYNC_ROOT=$(windows_path "$work") "$wine_run" "$shipped" -username Bench \
        -hotsyncdir "${2##*/}" -datapath "$(windows_path "$1")\\*") || true
}
run_other() { # src dst
    if [[ $other == robocopy ]]; then
        "$wine_run" robocopy.exe "$(windows_path "$1")" "$(windows_path "$2")" /NJH /NJS /NFL /NDL /NP || true
    else
        "$wine_run" xcopy.exe /y /q "$(windows_path "$1")\\*" "$(windows_path "$2")\\" || true
    fi
}

bench_case() { # label mode goal
    local label=$1 mode=$2 goal=$3 src=$work/small dst=$work/u/dst
    local -a tool_us=() other_us=()
    rm -rf "$dst"
    for ((i = 0; i < runs; i++)); do
        for who in $( ((i % 2 == 0)) && echo "tool other" || echo "other tool"); do
            prepare_destination "$mode" "$src" "$dst"
            if [[ $who == tool ]]; then
                tool_us+=("$(timed_us run_tool "$src" "$dst" 2>/dev/null)")
                if ((i == 0)) && ! diff -rq "$src" "$dst" >/dev/null; then
                    echo "$label: the program's copy differs from the source" >&2
                    exit 1
                fi
            else
                other_us+=("$(timed_us run_other "$src" "$dst" 2>/dev/null)")
            fi
        done
    done
    rm -rf "$dst"
    local t o
    t=$(median "${tool_us[@]}")
    o=$(median "${other_us[@]}")
    awk -v l="$label" -v t="$t" -v o="$o" -v g="$goal" -v n="$other" 'BEGIN {
        r = t / o
        printf "%-40s QELPcopy %8.1f ms   %s %8.1f ms   ratio %.3f (goal <= %.2f) %s\n",
            l, t / 1000, n, o / 1000, r, g, (r <= g) ? "met" : "MISSED" }'
    echo "    QELPcopy runs (us): ${tool_us[*]}"
    echo "    $other runs (us):   ${other_us[*]}"
}

echo "$runs runs of each, alternating; medians:"
bench_case "(a) 1,000 x 4 KiB into an empty folder" empty 0.55
bench_case "(b) 1,000 x 4 KiB over older copies" existing 0.8
