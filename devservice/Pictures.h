#pragma once

#include <QByteArray>

// Pictures that the reference service serves, drawn on request: the demo
// account's avatar and the pictures of messages.
namespace Pictures {

QByteArray avatarPng(const QString &name);
QByteArray messagePng(int number);

} // namespace Pictures
