# Sourced by the scripts that need an X display. start_xvfb starts Xvfb on
# a free display number, exports DISPLAY and prints Xvfb's process id into
# the variable named by its argument (the caller stops it with stop_xvfb).
# Xvfb picks the number itself (-displayfd), so tests started at the same
# moment never share a display.
start_xvfb() {
    local announced
    announced=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$announced" 2>/dev/null &
    printf -v "$1" '%s' "$!"
    local display=
    for _ in $(seq 100); do
        display=$(head -n 1 "$announced" 2>/dev/null)
        [ -n "$display" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
        display=
        sleep 0.1
    done
    rm -f "$announced"
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$display"
}

# Stops the Xvfb started by start_xvfb and waits until it is gone, so that
# its display number, lock file and sockets are free again when the caller
# ends and the next test (started as this one ends) looks for a number.
stop_xvfb() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
}
