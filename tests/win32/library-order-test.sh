#!/bin/sh
# Where QELPcopy.exe takes the manager's libraries from: its own folder, then the folders on
# PATH in their order, and the current folder only when neither has them, each by its full
# path. A UserData.dll planted in the current folder (here the stand-in's without ordinal
# 104, so that taking it shows in the log) is never taken when the manager's own is found.
# usage: library-order-test.sh SOURCE-DIR BIN-DIR USERDATA-WITHOUT-104
set -eu
source=$1
bin=$2
lacking=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
export WINEPREFIX="$bin/../wine" HOTSYNC_ROOT="$(windows "$work/sync")"
crlf=$(printf '\r')

mkdir -p "$work/sync/JaneS" "$work/alone" "$work/beside" "$work/manager" "$work/planted" \
    "$work/elsewhere"
printf '1\tJaneS\tJane\n' >"$work/sync/users"
cp "$bin/QELPcopy.exe" "$work/alone/"
cp "$bin/QELPcopy.exe" "$lacking" "$work/beside/"
cp "$bin/UserData.dll" "$bin/INSTAIDE.dll" "$bin/HSAPI.dll" "$work/manager/"
cp "$lacking" "$work/planted/"
manager=$(windows "$work/manager")
planted=$(windows "$work/planted")
taken="QELPcopy: Done"
lacks="Error: Could not find ordinal 104 in the HotSync Manager library UserData.dll${crlf}
QELPcopy aborted"

# usage: check WHAT PROGRAM-FOLDER CURRENT-FOLDER PATH EXPECTED-LOG-END
check() {
    cd "$work/$3"
    rm -f QELPcopy.log
    WINEPATH=$4 timeout -k 5 60 "$source/scripts/wine-run" "$work/$2/QELPcopy.exe" \
        -username Jane >/dev/null 2>&1 || true
    log=$(cat QELPcopy.log 2>/dev/null || true)
    case "$log" in
    *"$5") ;;
    *) fail "$1: log: $log" ;;
    esac
}

check "planted in the current folder, the manager's on PATH" alone planted "$manager" "$taken"
check "a relative folder on PATH names the current folder" alone planted ".;$manager" "$taken"
check "the folders on PATH in their order" alone elsewhere "$planted;$manager" "$lacks"
check "the program's own folder before PATH" beside elsewhere "$manager" "$lacks"
check "the current folder when neither has them" alone manager "" "$taken"
echo "the manager's libraries: the program's folder, PATH in order, then the current folder"
