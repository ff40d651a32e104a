#pragma once

#include <QString>
#include <QUrl>

// The host (and port) of the rebate service. Compiled in from the CMake
// cache variable REBATO_SERVICE_HOST; the environment variable of the same
// name overrides it at run time.
namespace ServiceHost {

QString host();
// "http://" + host + path.
QString url(QLatin1String path);

} // namespace ServiceHost

// Request addresses with their parameters filled in. Every parameter is
// percent-encoded, so that "&", "=", "+", "#", "%" and spaces in a value
// reach the service as part of that value.
namespace ServiceUrl {

QString encodeParameter(const QString &value);

QUrl login(const QString &username, const QString &password);
QUrl updateInfo(const QString &version);
QUrl messageInfo(const QString &userid, const QString &username, const QString &token);
QString statistics(const QString &hardwareAddress);

} // namespace ServiceUrl
