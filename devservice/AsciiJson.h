#pragma once

#include <QByteArray>
#include <QJsonObject>

// Compact JSON in ASCII bytes: every non-ASCII character as a "\u" escape,
// as the client reads replies one byte per character.
QByteArray asciiJson(const QJsonObject &object);
