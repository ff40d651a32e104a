#include "ClipboardWatchChoice.h"

#include "CaptureLog.h"

#include <cstring>

DesktopSession DesktopSession::fromEnvironment(int argc, char **argv, bool dataControl)
{
    DesktopSession session;
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    session.x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    session.chosenPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            session.chosenPlatform = QString::fromLocal8Bit(argv[i + 1]);
    }
    session.dataControl = dataControl;
    return session;
}

ClipboardWatch DesktopSession::clipboardWatch() const
{
    if (!wayland)
        return ClipboardWatch::QtClipboard;
    if (dataControl)
        return ClipboardWatch::DataControl;
    // A chosen platform is kept; on xcb it is XWayland all the same.
    const bool onXcb =
        chosenPlatform.isEmpty() ? x11 : chosenPlatform.startsWith(QLatin1String("xcb"));
    return onXcb ? ClipboardWatch::XWayland : ClipboardWatch::FocusOnly;
}

// Where the Wayland session has an X server, the windows go to XWayland
// whatever hears the copies: there the popups keep their corner, stay above
// and leave the keyboard alone, which a Wayland client cannot ask of every
// compositor. A platform the user chose is kept.
QString DesktopSession::platformToUse() const
{
    if (wayland && x11 && chosenPlatform.isEmpty())
        return QStringLiteral("xcb;wayland");
    return QString();
}

ClipboardWatch settledClipboardWatch(ClipboardWatch planned, const QString &platformName)
{
    if (planned == ClipboardWatch::XWayland && platformName != QLatin1String("xcb"))
        return ClipboardWatch::FocusOnly;
    return planned;
}

void logClipboardWatch(ClipboardWatch watch)
{
    switch (watch) {
    case ClipboardWatch::QtClipboard: break;
    case ClipboardWatch::DataControl:
        qCInfo(lcCapture) << "Watching the clipboard through the compositor's data control";
        break;
    case ClipboardWatch::XWayland:
        qCInfo(lcCapture) << "The compositor offers no clipboard data control: running on "
                             "XWayland, which hears of a copy made in a Wayland program when "
                             "the compositor hands it to X11 (GNOME does so at once, others "
                             "only when an X11 window gets the focus)";
        break;
    case ClipboardWatch::FocusOnly:
        qCWarning(lcCapture) << "The compositor offers no clipboard data control and there is no "
                                "X server to use: copied links are noticed only while one of the "
                                "core's own windows (login, settings, update) has the focus, not "
                                "the main window or the link popup";
        break;
    }
}
