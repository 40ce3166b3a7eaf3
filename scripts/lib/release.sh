# What every release file shares, sourced by scripts/package and scripts/package-windows:
#   release_time             exports SOURCE_DATE_EPOCH, the time every file of a release
#                            carries: as given, else the commit's own time, so that two
#                            builds of one commit give the same bytes
#   release_checksums FOLDER FILE...
#                            writes FOLDER/SHA256SUMS for these files of the folder, as
#                            "sha256sum -c SHA256SUMS" checks them there
release_time() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || {
            echo "${0##*/}: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2
            return 1
        }
    fi
    export SOURCE_DATE_EPOCH
}

release_checksums() {
    local folder=$1
    shift
    (cd "$folder" && sha256sum -- "$@" >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
}
