# shellcheck shell=sh disable=SC2154
# Sourced by the tests that run QELPcopy.exe under Wine from a shell, after SOURCE-DIR and
# BIN-DIR are set as $source and $bin: a scratch folder $work (removed at the end), a
# stand-in store under $work/sync with Jane in JaneS, and empty $work/data and $work/run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
run() { "$source/scripts/wine-run" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

HOTSYNC_ROOT=$(windows "$work/sync")
export HOTSYNC_ROOT
run "$bin/hotsync-standin.exe" init >/dev/null
run "$bin/hotsync-standin.exe" add-user Jane JaneS >/dev/null
mkdir -p "$work/data" "$work/run"
