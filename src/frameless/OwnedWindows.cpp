/*
 * Collects the owner's descendant top-level windows first, then closes each one still alive;
 * guarded pointers skip any deleted meanwhile.
 */
#include "OwnedWindows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void closeOwnedWindows(const QWidget *owner)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != owner && owner->isAncestorOf(widget))
            windows.append(widget);
    }
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        if (window)
            window->close();
    }
}
