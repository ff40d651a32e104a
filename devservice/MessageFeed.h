#pragma once

#include <QJsonObject>
#include <QString>

// The user messages of the reference service. Each poll gives another set,
// so that repeated polls differ: a "notify" with a picture, a "news", an
// "error" now and then, and an "alipay" entry that the client skips.
namespace MessageFeed {

// `baseUrl` is "http://host:port" as the client addressed the service.
QJsonObject reply(const QString &username, int poll, const QString &baseUrl);

} // namespace MessageFeed
