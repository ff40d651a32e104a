#pragma once

class QWidget;

// Keeps a top-level window out of the task bar and the pager where the
// platform has a way to say so (on X11 the _NET_WM_STATE_SKIP_TASKBAR and
// _SKIP_PAGER states); elsewhere Qt's tool windows are left out already, or
// nothing can be done. Call it once the window is on screen.
namespace TaskbarState {

void skip(QWidget *window);

} // namespace TaskbarState
