#pragma once

#include <QString>

// How copies made in other programs reach the client. Chosen before the
// application object exists, because it can decide Qt's platform.
enum class ClipboardWatch
{
    // Not a Wayland session (X11, Windows): Qt's clipboard hears of every
    // copy.
    QtClipboard,
    // A Wayland compositor that offers data control: the compositor's
    // clipboard on a connection of its own (DataControlClipboard), Qt's
    // clipboard besides.
    DataControl,
    // A Wayland compositor without data control but with an X server
    // (GNOME): on XWayland, Qt's clipboard hears of the copies the
    // compositor hands to X11.
    XWayland,
    // Wayland and neither: copies are noticed only while a window of the
    // core has the focus.
    FocusOnly,
};

// What the program finds of the desktop session it starts in.
struct DesktopSession
{
    bool wayland = false;     // WAYLAND_DISPLAY is set
    bool x11 = false;         // DISPLAY is set
    QString chosenPlatform;   // QT_QPA_PLATFORM or -platform, when the user chose one
    bool dataControl = false; // the compositor offers data control

    static DesktopSession fromEnvironment(int argc, char **argv, bool dataControl);

    ClipboardWatch clipboardWatch() const;
    // The platform the program must run on, or empty for Qt's own choice:
    // XWayland in a Wayland session that has an X server (for the popups'
    // manners, and for the copies where there is no data control), with
    // Wayland as the fallback: a DISPLAY whose server is gone must not keep
    // the program from starting.
    QString platformToUse() const;
};

// The watch as it turned out once Qt chose its platform: XWayland that fell
// back to Wayland (its X server gone) notices copies only while focused.
ClipboardWatch settledClipboardWatch(ClipboardWatch planned, const QString &platformName);

// One line in the log on how copies are noticed; a warning when only while
// focused.
void logClipboardWatch(ClipboardWatch watch);
