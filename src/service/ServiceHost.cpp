#include "ServiceHost.h"

#include "ServicePaths.h"

#include <QByteArray>

namespace ServiceHost {

QString host()
{
    const QString fromEnvironment = qEnvironmentVariable("REBATO_SERVICE_HOST").trimmed();
    return fromEnvironment.isEmpty() ? QStringLiteral(REBATO_DEFAULT_SERVICE_HOST)
                                     : fromEnvironment;
}

QString url(QLatin1String path)
{
    return QStringLiteral("http://") + host() + path;
}

} // namespace ServiceHost

namespace ServiceUrl {

QString encodeParameter(const QString &value)
{
    // ':' and '@' may stand in a query as they are (hardware addresses,
    // e-mail addresses); everything else beyond the unreserved characters is
    // encoded, the query's own delimiters first of all.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, ":@"));
}

QUrl login(const QString &username, const QString &password)
{
    return QUrl(ServiceHost::url(ServicePath::kLogin)
                    .arg(encodeParameter(username), encodeParameter(password)),
                QUrl::TolerantMode);
}

QUrl updateInfo(const QString &version)
{
    return QUrl(ServiceHost::url(ServicePath::kUpdateInfo).arg(encodeParameter(version)),
                QUrl::TolerantMode);
}

QUrl messageInfo(const QString &userid, const QString &username, const QString &token)
{
    // One pass over the template, so that no value is taken for a placeholder.
    return QUrl(
        ServiceHost::url(ServicePath::kMessageInfo)
            .arg(encodeParameter(userid), encodeParameter(username), encodeParameter(token)),
        QUrl::TolerantMode);
}

QString statistics(const QString &hardwareAddress)
{
    return ServiceHost::url(ServicePath::kStatistics).arg(encodeParameter(hardwareAddress));
}

} // namespace ServiceUrl
