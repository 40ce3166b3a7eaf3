# What the benchmarks share: their arguments, their scratch folder and how they time runs.
# Sourced by bench/*.sh.

# bench_arguments NAME DEFAULT MINIMUM "$@": the program (NAME in the usage line) and the
# number of runs (DEFAULT when not given, at least MINIMUM) from the script's arguments, as
# $program (an absolute path) and $runs; the usage and exit status 2 when there is no
# program.
bench_arguments() {
    local name=$1 default=$2 minimum=$3
    shift 3
    if [[ $# -lt 1 || ! -f $1 ]]; then
        echo "usage: $0 $name [RUNS]" >&2
        exit 2
    fi
    program=$(realpath "$1")
    runs=${2:-$default}
    ((runs >= minimum)) || runs=$minimum
}

# bench_scratch NAME: a fresh folder $work under $BENCH_DIR (default /tmp), removed when
# the script ends, after whatever bench_at_exit has added.
bench_at_exit_commands=()
bench_scratch() {
    work=$(mktemp -d "${BENCH_DIR:-/tmp}/$1.XXXXXX")
    trap bench_cleanup EXIT
}
bench_at_exit() { bench_at_exit_commands+=("$1"); }
bench_cleanup() {
    local command
    for command in "${bench_at_exit_commands[@]}"; do
        eval "$command" || true
    done
    rm -rf "$work"
}

# timed_us COMMAND...: the microseconds one run of the command takes, its output dropped
# (and its exit status: QELPcopy's is a count of files).
timed_us() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null || true
    t1=$EPOCHREALTIME
    echo $((${t1/./} - ${t0/./}))
}

# median VALUE...: the middle value, or the mean of the two middle ones.
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# median_ms RUNS PREPARE COMMAND...: the median wall time in milliseconds of RUNS runs of a
# command, each after PREPARE (a shell command, or empty). With hyperfine when installed
# (scripts/install-deps installs it), else timed in a loop.
median_ms() {
    local count=$1 prepare=$2
    shift 2
    if command -v hyperfine >/dev/null; then
        local options=(-N -i --warmup 10 --runs "$count" --export-csv "$work/result.csv"
                       --style none)
        [ -n "$prepare" ] && options+=(--prepare "$prepare")
        hyperfine "${options[@]}" -- "$(printf '%q ' "$@")" >/dev/null
        awk -F, 'NR == 2 { printf "%.3f", $4 * 1000 }' "$work/result.csv"
        return
    fi
    local i times=()
    for ((i = 0; i < count; i++)); do
        [ -n "$prepare" ] && sh -c "$prepare"
        times+=("$(timed_us "$@" 2>/dev/null)")
    done
    awk -v us="$(median "${times[@]}")" 'BEGIN { printf "%.3f", us / 1000 }'
}

# empty_program PATH: a C++ program that only starts and exits, linked with the C++
# run-time library as every C++ program is (the linker would otherwise drop it).
empty_program() {
    printf 'int main() { return 0; }\n' >"$1.cpp"
    c++ -O2 -Wl,--no-as-needed -o "$1" "$1.cpp" -lstdc++
}

# prepare_destination MODE SOURCE DESTINATION: the destination of one copy, made empty
# (MODE empty) or holding an older copy of every source file (MODE existing).
prepare_destination() {
    if [[ $1 == empty ]]; then
        rm -rf "$3"
        mkdir "$3"
    else
        [[ -d $3 ]] || cp -a "$2" "$3"
        find "$3" -type f -exec touch -d @1500000000 {} +
    fi
    sync
}

# shipped_windows_program EXE: a copy of the Windows program, and of the libraries beside it,
# without debug information, as scripts/package-windows ships them, in $work/shipped; sets
# $shipped to the copy's path. Under Wine each start reads a module's debug sections too,
# several megabytes for each of the stand-in's libraries.
shipped_windows_program() {
    local bin strip=i686-w64-mingw32-strip file
    bin=$(dirname "$1")
    [[ $(file -b "$1") == PE32+* ]] && strip=x86_64-w64-mingw32-strip
    mkdir -p "$work/shipped"
    for file in "$1" "$bin"/*.dll; do
        "$strip" --strip-debug -o "$work/shipped/${file##*/}" "$file"
    done
    shipped=$work/shipped/${1##*/}
}

# windows_path PATH: the path as a Windows program under Wine names it (Z:\...).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
