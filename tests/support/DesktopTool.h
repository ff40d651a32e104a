#pragma once

#include <QString>
#include <QStringList>

// Runs a desktop tool (xdotool, xprop, swaymsg, wl-copy…) to its end, for at
// most 10 s, as the desktop tests read and drive the desktop with them.
namespace DesktopTool {

// Its output, trimmed.
QString output(const QString &program, const QStringList &arguments);
// Its exit code, or -1 when it crashed or ran too long (then it is killed).
int run(const QString &program, const QStringList &arguments);

} // namespace DesktopTool
