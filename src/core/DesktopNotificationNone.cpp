/*
 * Gives other systems a show() that accepts both texts and ignores them.
 */
#include "DesktopNotification.h"

namespace DesktopNotification {

void show(const QString &, const QString &) {}

} // namespace DesktopNotification
