# Sourced by the scripts that need an X display. start_xvfb starts Xvfb on
# the first free display number, exports DISPLAY and prints Xvfb's process
# id into the variable named by its argument (the caller stops it).
start_xvfb() {
    local display=99
    while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    printf -v "$1" '%s' "$!"
    export DISPLAY=":$display"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
}
