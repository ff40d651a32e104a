#pragma once

#include <QRect>
#include <QString>

// What the X server says of a window (xwininfo, xprop): for tests that read
// the desktop as its window manager and panels see it, and click into it as
// a user does.
struct X11WindowInfo
{
    QRect geometry; // absolute, on the screen
    bool overrideRedirect = false;
    QString wmClass; // as xprop prints it: "instance", "class"

    // The window `id` (as xdotool prints it), or the root window for an
    // empty id.
    static X11WindowInfo of(const QString &id);
    static QSize screenSize() { return of(QString()).geometry.size(); }
    // Clicks (xdotool) at `offset` from the window's top-left corner.
    static void clickIn(const QString &id, QPoint offset);
};
