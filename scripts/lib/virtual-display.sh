# A virtual display of a script's own: Xvfb with openbox on it, so that windows get their
# frames and the focus as on a desktop. Sourced by the scripts that show windows:
#   virtual_display_start FOLDER  starts both (Xvfb writes its display's number into
#                                 FOLDER/display), exports DISPLAY, and fails with a message
#                                 when either is not up within a minute (as long as the
#                                 windowed tests wait, for a busy machine)
#   virtual_display_stop          stops both again; for the script's EXIT trap
virtual_display_server=
virtual_display_manager=

virtual_display_start() {
    local folder=$1 i
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
    virtual_display_server=$!
    for ((i = 0; i < 600; i++)); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    [ -s "$folder/display" ] || { echo "${0##*/}: Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(head -n1 "$folder/display")
    openbox >/dev/null 2>&1 &
    virtual_display_manager=$!
    for ((i = 0; i < 600; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "${0##*/}: openbox did not start" >&2
    return 1
}

virtual_display_stop() {
    local pid
    for pid in "$virtual_display_manager" "$virtual_display_server"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    virtual_display_manager=
    virtual_display_server=
    return 0
}
