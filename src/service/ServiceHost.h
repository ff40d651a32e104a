#pragma once

#include <QString>
#include <QUrl>

// The host (and port) of the rebate service, with or without a scheme
// ("rebate.example.com", "https://rebate.example.com"). Compiled in from the
// CMake cache variable REBATO_SERVICE_HOST; the environment variable of the
// same name overrides it at run time. Without a scheme it is http.
namespace ServiceHost {

QString host();
// The scheme and host: the host value as it is when it has a scheme ("http"
// or "https", in any case), else "http://" + host.
QString origin();
// The host and port alone, whatever the scheme: what the user's remembered
// password is filed under.
QString authority();
// origin() + path.
QString url(QLatin1String path);
// Whether the address is on the service: the same scheme, host (in any
// case) and port (the scheme's default when none is given) as the service's
// origin. The user-info part does not count, so "http://<host>@elsewhere/"
// is elsewhere.
bool isServiceAddress(const QUrl &address);

} // namespace ServiceHost

// Request addresses with their parameters filled in. Every parameter is
// percent-encoded, so that "&", "=", "+", "#", "%" and spaces in a value
// reach the service as part of that value.
namespace ServiceUrl {

QString encodeParameter(const QString &value);

// The address with "token=" and the percent-encoded token added to its
// query ("?" or "&" as the address needs), in front of any fragment, when it
// is on the service (ServiceHost::isServiceAddress); any other address comes
// back as it is, so that the user's token never travels to another site.
// Every address that carries the token is made here.
QString withToken(const QString &address, const QString &token);

QUrl login(const QString &username, const QString &password);
QUrl updateInfo(const QString &version);
QUrl messageInfo(const QString &userid, const QString &username, const QString &token);
QString statistics(const QString &hardwareAddress);

} // namespace ServiceUrl
