#!/usr/bin/env bash
# What starting costs: a headless run (-username only, no display, a stand-in store with
# one user) against a C++ program that only exits, in the build tree and installed (into
# a scratch folder with prefix /usr and the multiarch library folder). Also counts the
# files the loader tries and fails to open on the way, found with strace. The goal is a
# run within 1 ms of the empty program. The scratch folder is made under $BENCH_DIR
# (default /tmp).
#     bench/startup.sh [BUILD]      (default build/default; hyperfine and strace needed)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/default}" && pwd)
for tool in hyperfine strace; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps)" >&2; exit 1; }
done
[ -x "$build/bin/QELPcopy" ] ||
    { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }

# shellcheck source=bench/lib/bench.sh
. "$top/bench/lib/bench.sh"
bench_scratch qelp-startup
DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null

export HOTSYNC_ROOT=$work/store
"$build/bin/hotsync-standin" init >/dev/null
"$build/bin/hotsync-standin" add-user "Jane Smith" JaneS >/dev/null
mkdir -p "$HOTSYNC_ROOT/JaneS" "$work/run"
unset DISPLAY

empty_program "$work/empty"

# The loader's failed opens: every openat of a shared object's name that fails.
failed_opens() {
    strace -f -e trace=openat,open -o "$work/trace" "$@" >/dev/null 2>&1 || true
    grep -E '\.so[."]' "$work/trace" | grep -c ' = -1 ' || true
}

cd "$work/run"
installed=$(find "$work/root/usr/bin" -name QELPcopy)
empty=$(median_ms 1000 "" "$work/empty")
printf '%-34s %8s %10s %13s\n' "" "median" "- empty" "failed opens"
printf '%-34s %6.3f ms %10s %13s\n' "empty C++ program" "$empty" "" "$(failed_opens "$work/empty")"
for where in "build tree:$build/bin/QELPcopy" "installed (/usr):$installed"; do
    program=${where#*:}
    time=$(median_ms 1000 "" "$program" -username "Jane Smith")
    printf '%-34s %6.3f ms %7.3f ms %13s\n' "QELPcopy headless, ${where%%:*}" "$time" \
        "$(awk -v t="$time" -v e="$empty" 'BEGIN { print t - e }')" \
        "$(failed_opens "$program" -username "Jane Smith")"
done
