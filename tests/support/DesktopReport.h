#pragma once

#include <QString>

// What a test saw of the desktop it ran on, for scripts/desktop-matrix:
// one line "desktop<TAB>fact<TAB>value" per fact, appended to the file
// named by REBATO_DESKTOP_REPORT, the desktop named by REBATO_DESKTOP (both
// set by the test's runner), with `variant` beside it in brackets where the
// test changed the desktop (a panel with a tray, or none). Without them
// nothing is written.
namespace DesktopReport {

void record(const QString &fact, const QString &value, const QString &variant = QString());

} // namespace DesktopReport
