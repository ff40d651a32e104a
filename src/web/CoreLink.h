#pragma once

#include "IpcMessage.h"

#include <QObject>

// The web side's end of its link to the core: messages to the core, and
// what the core sends. CoreConnection is the link between two processes.
class CoreLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void send(const IpcMessage &message) = 0;
    void send(const QString &type, const QJsonObject &fields = QJsonObject())
    {
        send(IpcMessage{type, fields});
    }

signals:
    void received(const IpcMessage &message);
};
