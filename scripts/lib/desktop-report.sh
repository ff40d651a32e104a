# Sourced by the test runners that bring up a desktop. A test there writes
# what it saw to REBATO_DESKTOP_REPORT (set by CTest) under the desktop's
# name, REBATO_DESKTOP; scripts/desktop-matrix makes the table of them.
#   begin_desktop_report    empties the report, so a skipped run leaves none of an earlier one
#   name_desktop NAME       the desktop's name with its version
begin_desktop_report() {
    if [ -n "${REBATO_DESKTOP_REPORT:-}" ]; then
        mkdir -p "$(dirname "$REBATO_DESKTOP_REPORT")"
        : >"$REBATO_DESKTOP_REPORT"
    fi
}

name_desktop() {
    export REBATO_DESKTOP=$1
}
