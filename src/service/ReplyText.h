#pragma once

#include <QByteArray>
#include <QString>

// The text of a service reply: UTF-8 (the service's escaped ASCII replies
// read the same), without a leading byte-order mark, and ending at the first
// zero byte.
QString replyText(const QByteArray &body);
