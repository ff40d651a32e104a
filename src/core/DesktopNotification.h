#pragma once

#include <QString>

// A notification in the desktop's own style (the freedesktop notification
// service on the session bus). Sent without waiting for an answer; a
// desktop without the service logs a warning. Does nothing on other systems.
namespace DesktopNotification {

void show(const QString &summary, const QString &body);

} // namespace DesktopNotification
