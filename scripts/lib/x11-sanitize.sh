# Sourced by the scripts that run programs on an X server (Xvfb, XWayland).
# Under AddressSanitizer: libxkbcommon-x11 (used by Qt's xcb platform)
# reads keymap names with strndup() over buffers without a terminator,
# which ASan's strict string checks report. That is the library's affair.
relax_asan_for_xkbcommon() {
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    fi
}
