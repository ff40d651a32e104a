#include "ClientCall.h"

#include "BrowserLog.h"

#include <QDesktopServices>
#include <QUrl>

ClientCall::ClientCall(QObject *parent)
    : QObject(parent)
{
}

QString ClientCall::invoke(const QString &fun, const QString &param)
{
    if (fun != QLatin1String("OpenUrl"))
        return emit CppCall(fun, param);

    // Only web addresses: a page must not reach local files or other
    // programs' URL handlers through the client.
    const QUrl url = QUrl::fromEncoded(param.toUtf8());
    const QString scheme = url.scheme();
    if (url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        QDesktopServices::openUrl(url);
    } else {
        qCDebug(lcBrowser) << "OpenUrl refused for" << param;
    }
    return QString();
}
