/*
 * Reads a window's geometry, override-redirect state and WM_CLASS from the text that xwininfo and
 * xprop print, and clicks into a window with xdotool at a point computed from that geometry.
 */
#include "X11WindowInfo.h"

#include "DesktopTool.h"

using DesktopTool::output;

X11WindowInfo X11WindowInfo::of(const QString &id)
{
    X11WindowInfo window;
    const QString info =
        output(QStringLiteral("xwininfo"), id.isEmpty() ? QStringList{QStringLiteral("-root")}
                                                        : QStringList{QStringLiteral("-id"), id});
    // Parses the rest of the labelled line as an integer, so a line ending "Width: 640" yields
    // 640. A missing label gives -1, and text that is not a number gives 0 from toInt().
    const auto number = [&info](const char *label) {
        const qsizetype at = info.indexOf(QLatin1String(label));
        return at < 0 ? -1
                      : info.mid(at + qstrlen(label))
                            .section(QLatin1Char('\n'), 0, 0)
                            .trimmed()
                            .toInt();
    };
    window.geometry = QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                            number("Width:"), number("Height:"));
    window.overrideRedirect = info.contains(QLatin1String("Override Redirect State: yes"));
    if (!id.isEmpty()) {
        // Only for a real window id, never for the root window. The part after " = " keeps the
        // quoted instance and class pair as printed.
        window.wmClass =
            output(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")})
                .section(QLatin1String(" = "), 1);
    }
    return window;
}

void X11WindowInfo::clickIn(const QString &id, QPoint offset)
{
    // The geometry is read again on every click, so a window that moved since an earlier call is
    // hit where it is now.
    const QPoint at = of(id).geometry.topLeft() + offset;
    DesktopTool::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
}
