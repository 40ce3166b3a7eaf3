#!/usr/bin/env bash
# Under Wine every open file and every thread takes descriptors of the process, so a low
# `ulimit -n` fails some of the copies made side by side, at any call on their handles. Each
# such copy is made again in its turn, as in a run that copies one file at a time: every file
# is installed, counted and logged, and nothing is left behind. (Below some 34 descriptors the
# workers' own threads leave too little for even a copy alone; that is not tried here.)
# usage: copy-at-descriptor-limit-test.sh SOURCE-DIR BIN-DIR
set -eu
source=$1
bin=$2
# shellcheck source=tests/win32/wine-store.sh
. "$(dirname "$0")/wine-store.sh"
i=0
while [ $i -lt 200 ]; do
    printf 'file %s\n' $i >"$work/data/f$i.dat"
    i=$((i + 1))
done
folder=$work/sync/JaneS/QELP
for limit in 40 40 48; do
    rm -rf "$folder"
    status=0
    (cd "$work/run" && ulimit -n $limit &&
        run "$bin/QELPcopy.exe" -username Jane -datapath "$(windows "$work/data")\\*.dat") ||
        status=$?
    [ $status -eq 200 ] || fail "ulimit -n $limit: exit status $status"
    [ "$(grep -c '^DataFile: ' "$work/run/QELPcopy.log")" -eq 200 ] ||
        fail "ulimit -n $limit: not 200 files in the log"
    [ "$(ls -A "$folder" | wc -l)" -eq 200 ] || fail "ulimit -n $limit: not 200 files there"
    diff -r "$work/data" "$folder" >/dev/null || fail "ulimit -n $limit: a copy differs"
done
echo "at ulimit -n 40 and 48: every file copied"
