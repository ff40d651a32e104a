#pragma once

#include <QJsonObject>
#include <QString>

// One message between the client's two processes: what it is (its type)
// and its fields.
struct IpcMessage
{
    QString type;
    QJsonObject fields;

    bool operator==(const IpcMessage &other) const
    {
        return type == other.type && fields == other.fields;
    }
};
