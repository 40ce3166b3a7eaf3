#!/bin/sh
# QELPcopy.exe where the manager's libraries are not: copied alone into an empty folder, and
# beside a UserData.dll that lacks ordinal 104. Each run ends at once with the error line in
# its log, the message on standard error and -1 (255 through wine), never in the loader.
# usage: missing-manager-test.sh SOURCE-DIR BIN-DIR USERDATA-WITHOUT-104
set -eu
source=$1
bin=$2
lacking=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The build's prefix, whatever folder the program is run from.
export WINEPREFIX="$bin/../wine" WINEPATH=""
crlf=$(printf '\r')

# usage: check NAME EXPECTED-ERROR
check() {
    cd "$work/$1"
    status=0
    timeout -k 5 60 "$source/scripts/wine-run" ./QELPcopy.exe -username Jane -datapath '*.dat' \
        2>err.txt || status=$?
    [ $status -eq 255 ] || fail "$1: exit status $status: $(cat err.txt)"
    log=$(cat QELPcopy.log)
    [ "$log" = "Error: $2${crlf}
QELPcopy aborted" ] || fail "$1: log: $log"
    tr -d "$crlf" <err.txt | grep -qxF "QELPcopy: error: $2" || fail "$1: standard error: $(cat err.txt)"
}

mkdir "$work/alone" "$work/lacking"
cp "$bin/QELPcopy.exe" "$work/alone/"
check alone "Could not load the HotSync Manager library UserData.dll, error code 126"
cp "$bin/QELPcopy.exe" "$bin/INSTAIDE.dll" "$bin/HSAPI.dll" "$lacking" "$work/lacking/"
check lacking "Could not find ordinal 104 in the HotSync Manager library UserData.dll"
echo "without the manager: the error line and -1"
