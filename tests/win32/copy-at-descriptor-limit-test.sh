#!/usr/bin/env bash
# Under Wine every open file and every thread takes descriptors of the process, so a low
# `ulimit -n` fails some of the copies made side by side, at any call on their handles, and
# at the lowest limits leaves too few for the workers' own threads. At every limit from the
# lowest the program starts with, a run installs, counts and logs what a run that can start
# no thread (one file at a time, in the loop) does from the same start, and leaves nothing
# behind.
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
# The run at this limit, with $1 before wine: its exit status, the files it logged, and
# every file left in the folder with its content.
outcome() {
    limit=$1
    shift
    rm -rf "$folder" "$work/run/QELPcopy.log"
    status=0
    (cd "$work/run" && ulimit -n "$limit" &&
        "$@" "$source/scripts/wine-run" "$bin/QELPcopy.exe" -username Jane \
            -datapath "$(windows "$work/data")\\*.dat") || status=$?
    echo "exit $status"
    grep '^DataFile: ' "$work/run/QELPcopy.log" || true
    if [ -d "$folder" ]; then
        (cd "$folder" && find . -type f -exec md5sum {} + | sort -k 2)
    fi
}
for limit in 15 16 17 18 20 24 32 40 48; do
    ahead=$(outcome $limit env)
    alone=$(outcome $limit "$source/tests/win32/without-threads.py")
    [ "$ahead" = "$alone" ] || {
        diff <(echo "$alone") <(echo "$ahead") | head -20
        fail "ulimit -n $limit: not what one file at a time installs"
    }
    # From about 17 on (it varies with what the caller leaves open) there are descriptors
    # enough for a copy made alone.
    if [ $limit -ge 24 ]; then
        status=$(echo "$ahead" | head -n 1)
        [ "$status" = "exit 200" ] || fail "ulimit -n $limit: $status"
        [ "$(ls -A "$folder" | wc -l)" -eq 200 ] || fail "ulimit -n $limit: not 200 files there"
        diff -r "$work/data" "$folder" >/dev/null || fail "ulimit -n $limit: a copy differs"
    fi
done
echo "at every ulimit -n from 15 to 48: what one file at a time installs"
