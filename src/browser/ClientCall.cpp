#include "ClientCall.h"

#include "BrowserLog.h"
#include "ServiceHost.h"
#include "WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

ClientCall::ClientCall(QObject *parent)
    : QObject(parent)
{
}

void ClientCall::invoke(const QUrl &origin, const QString &fun, const QString &param)
{
    if (fun != QLatin1String("OpenUrl") && !ServiceHost::isServiceAddress(origin)) {
        qCDebug(lcBrowser) << "Call" << fun << "from" << origin.toString() << "ignored";
        return;
    }
    // Queued with this object as context: a call whose widget is gone by
    // then is dropped.
    QMetaObject::invokeMethod(
        this, [this, fun, param] { carryOut(fun, param); }, Qt::QueuedConnection);
}

void ClientCall::carryOut(const QString &fun, const QString &param)
{
    if (fun != QLatin1String("OpenUrl")) {
        emit CppCall(fun, param);
        return;
    }
    const QUrl url = QUrl::fromEncoded(param.toUtf8());
    if (WebAddress::isOpenable(url))
        QDesktopServices::openUrl(url);
    else
        qCDebug(lcBrowser) << "OpenUrl refused for" << url.scheme() << "address";
}
