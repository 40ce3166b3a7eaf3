#!/bin/sh
# Builds the example installer with makensis and runs it silently under Wine against a
# stand-in store: the files it installed, QELPcopy's log and the exit code the installer saw,
# for a user the manager knows (five files), for one it does not (-1), without the
# manager's folder (-1, its error in the log), and for a user whose name holds a space,
# quoted around the whole argument or around the value alone.
# usage: installer-test.sh SOURCE-DIR BIN-DIR
set -eu
source=$1
bin=$2
command -v makensis >/dev/null || { echo "makensis is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
run() { "$source/scripts/wine-run" "$@"; }
# The build's prefix, whose server the suite's last test stops; without it the installer,
# which is not in the build's bin/, would get a prefix of its own in the scratch folder,
# made afresh each time, and a server that outlives it.
export WINEPREFIX="$bin/../wine"

makensis -V2 -DQELPCOPY="$bin/QELPcopy.exe" -DEXAMPLES="$source/examples" \
    -DOUTFILE="$work/setup.exe" "$source/examples/installer/QELPcopy-example.nsi" >/dev/null


export HOTSYNC_ROOT="$(windows "$work/sync")"
run "$bin/hotsync-standin.exe" init >/dev/null
run "$bin/hotsync-standin.exe" add-user Jane JaneS >/dev/null
run "$bin/hotsync-standin.exe" add-user "Jane Smith" JaneSm >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
# The installer puts the folder it is given, the stand-in's as it would the manager's, on
# the PATH of the program it starts.
for case in "Jane 5 $bin" "Nobody -1 $bin" "Jane -1 $work/nowhere"; do
    set -- $case
    inst="$work/inst-$1-$(basename "$3")"
    run "$work/setup.exe" /S "/USER=$1" "/HOTSYNCDIR=$(windows "$3")" "/D=$(windows "$inst")" || true
    result=$(cat "$inst/installer-result.txt" 2>/dev/null || true)
    [ "$result" = "QELPcopy exit code: $2" ] || fail "$1: the installer saw '$result'"
    [ -f "$inst/QELPcopy.log" ] || fail "$1: no log"
done
for f in addresses.dat memos.dat; do
    cmp -s "$source/examples/data/$f" "$work/sync/JaneS/QELP/$f" || fail "$f was not copied"
done
for f in clock.app notepad.app puzzle.app; do
    [ -f "$work/sync/JaneS/Install/$f" ] || fail "$f was not queued"
done
jane="$work/inst-Jane-$(basename "$bin")/QELPcopy.log"
grep -q 'ApplicationFile: puzzle.app' "$jane" || fail "log: $(cat "$jane")"
grep -q 'LicenseFile' "$jane" && fail "a silent install shows no agreement: $(cat "$jane")"
nobody="$work/inst-Nobody-$(basename "$bin")/QELPcopy.log"
grep -q 'Error: Could not get the HotSync user ID for user Nobody' "$nobody" || fail "log: $(cat "$nobody")"
nowhere="$work/inst-Jane-nowhere/QELPcopy.log"
grep -q 'Error: Could not load the HotSync Manager library UserData.dll' "$nowhere" ||
    fail "log: $(cat "$nowhere")"

# A caller that builds the command line from separate arguments quotes the whole argument;
# a person at the command prompt (here a batch file, whose line reaches the installer as
# written) quotes the value. Either is the one user "Jane Smith".
spaced="$work/inst-spaced-argument"
run "$work/setup.exe" /S "/USER=Jane Smith" "/HOTSYNCDIR=$(windows "$bin")" "/D=$(windows "$spaced")" || true
printf '@"%s" /S /USER="Jane Smith" /HOTSYNCDIR="%s" /D=%s\r\n' "$(windows "$work/setup.exe")" \
    "$(windows "$bin")" "$(windows "$work/inst-spaced-value")" >"$work/spaced.bat"
run cmd /c "$(windows "$work/spaced.bat")" || true
for inst in "$spaced" "$work/inst-spaced-value"; do
    result=$(cat "$inst/installer-result.txt" 2>/dev/null || true)
    [ "$result" = "QELPcopy exit code: 5" ] || fail "$inst: the installer saw '$result'"
    grep -qx 'UserName: Jane Smith.' "$inst/QELPcopy.log" || fail "log: $(cat "$inst/QELPcopy.log")"
done
for f in addresses.dat memos.dat; do
    [ -f "$work/sync/JaneSm/QELP/$f" ] || fail "$f was not copied for Jane Smith"
done
echo "installer: the five runs as expected"
