#pragma once

class QWidget;

// Keeps a top-level window out of the task bar and the pager where the
// platform has a way to say so (on X11 the _NET_WM_STATE_SKIP_TASKBAR and
// _SKIP_PAGER states); elsewhere Qt's tool windows are left out already, or
// nothing can be done. Call it once the window is on screen.
namespace TaskbarState {

void skip(QWidget *window);

// Says that the window is a notification (on X11 the window type
// _NET_WM_WINDOW_TYPE_NOTIFICATION): an unmanaged window of that type is
// never given the keyboard by the compositors that run XWayland. Call it
// after the native window was made and before it is first shown.
void markAsNotification(QWidget *window);

} // namespace TaskbarState
