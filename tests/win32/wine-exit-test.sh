#!/bin/sh
# The full exit code seen from POSIX through wine, which keeps its low byte: -1 arrives as
# 255 and 300 files as 44 (300 mod 256), where a capped code would be 254. What the runs did
# is checked in their logs, never by the exit code alone.
# usage: wine-exit-test.sh SOURCE-DIR BIN-DIR
set -eu
source=$1
bin=$2
# shellcheck source=tests/win32/wine-store.sh
. "$(dirname "$0")/wine-store.sh"
i=0
while [ $i -lt 300 ]; do
    : >"$work/data/f$i.dat"
    i=$((i + 1))
done
cd "$work/run"

status=0
run "$bin/QELPcopy.exe" /username Nobody 2>/dev/null || status=$?
[ $status -eq 255 ] || fail "-1 arrived as $status"
grep -q 'QELPcopy aborted' QELPcopy.log || fail "log: $(cat QELPcopy.log)"

status=0
run "$bin/QELPcopy.exe" /username Jane /datapath "$(windows "$work/data")\\*.dat" || status=$?
[ $status -eq 44 ] || fail "300 files arrived as $status"
[ "$(grep -c '^DataFile: ' QELPcopy.log)" -eq 300 ] || fail "not 300 files in the log"
[ "$(ls "$work/sync/JaneS/QELP" | wc -l)" -eq 300 ] || fail "not 300 files copied"
echo "exit codes through wine: 255 and 44"
