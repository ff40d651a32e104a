#pragma once

class QWidget;

// Closes every window that `owner` owns (its child widgets that are windows
// of their own: dialogs, menus), not `owner` itself. Windows that delete
// themselves on closing, or delete others, are handled.
void closeOwnedWindows(const QWidget *owner);
