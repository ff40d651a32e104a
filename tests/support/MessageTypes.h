#pragma once

#include "IpcMessage.h"

#include <QList>
#include <QStringList>

// The types of the messages, in order.
inline QStringList typesOf(const QList<IpcMessage> &messages)
{
    QStringList types;
    for (const IpcMessage &message : messages)
        types << message.type;
    return types;
}
