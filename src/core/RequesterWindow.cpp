#include "RequesterWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

// The foreign windows made here, told apart from any other transient
// parent.
const QString kOwnerName = QStringLiteral("rebato-requester");

} // namespace

namespace RequesterWindow {

void placeAbove(QWidget *dialog, const QJsonObject &request)
{
    // Only X11 lets one program name another's window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    dialog->winId(); // makes the native window
    QWindow *handle = dialog->windowHandle();
    // A dialog used again forgets the window that asked the last time.
    if (QWindow *previous = handle->transientParent();
        previous && previous->objectName() == kOwnerName) {
        handle->setTransientParent(nullptr);
        previous->deleteLater();
    }
    bool isNumber = false;
    const WId requester = request.value(QStringLiteral("window")).toString().toULongLong(&isNumber);
    if (!isNumber || requester == 0)
        return;
    QWindow *owner = QWindow::fromWinId(requester);
    if (!owner)
        return;
    owner->setObjectName(kOwnerName);
    handle->setTransientParent(owner);
    QObject::connect(dialog, &QObject::destroyed, owner, &QObject::deleteLater);
}

} // namespace RequesterWindow
