/*
 * Builds service addresses from one configured host. host() picks the environment value or the
 * compiled default, and origin() turns it into a scheme-prefixed form without trailing slashes;
 * url(), authority() and isServiceAddress() all start from origin(). ServiceUrl fills request
 * templates with percent-encoded values and adds the token only to addresses that isServiceAddress
 * accepts. Each call reads the environment again.
 */
#include "ServiceHost.h"

#include "ServicePaths.h"

#include <QByteArray>

namespace ServiceHost {

QString host()
{
    // Trimming makes a variable holding only whitespace fall back to the compiled-in default.
    const QString fromEnvironment = qEnvironmentVariable("REBATO_SERVICE_HOST").trimmed();
    return fromEnvironment.isEmpty() ? QStringLiteral(REBATO_DEFAULT_SERVICE_HOST)
                                     : fromEnvironment;
}

QString origin()
{
    QString value = host();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (value.startsWith(scheme, Qt::CaseInsensitive))
            return scheme + value.mid(scheme.size());
    }
    return QStringLiteral("http://") + value;
}

QString authority()
{
    const QUrl address(origin());
    return address.port() < 0 ? address.host()
                              : address.host() + QLatin1Char(':') + QString::number(address.port());
}

QString url(QLatin1String path)
{
    return origin() + path;
}

namespace {

int portOf(const QUrl &address)
{
    return address.port(
        address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

} // namespace

bool isServiceAddress(const QUrl &address)
{
    const QUrl service(url(QLatin1String("/")));
    // If the configured host does not parse, every address counts as foreign, and withToken then
    // adds the token to none.
    return address.isValid() && service.isValid()
           && address.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0
           && address.host().compare(service.host(), Qt::CaseInsensitive) == 0
           && portOf(address) == portOf(service);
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

QString withToken(const QString &address, const QString &token)
{
    if (!ServiceHost::isServiceAddress(QUrl(address, QUrl::TolerantMode)))
        return address;
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    const QString beforeFragment = hash < 0 ? address : address.left(hash);
    const QString fragment = hash < 0 ? QString() : address.mid(hash);
    const QLatin1String separator = beforeFragment.contains(QLatin1Char('?'))
                                        ? QLatin1String("&token=")
                                        : QLatin1String("?token=");
    return beforeFragment + separator + encodeParameter(token) + fragment;
}

QUrl login(const QString &username, const QString &password)
{
    // Both values go in through one arg call, and encoding turns any '%' in them into "%25", so
    // neither value can form a placeholder.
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
