#pragma once

#include "CoreLink.h"
#include "MessageTypes.h"

// The core as the web side sees it, played by the test.
class FakeCore : public CoreLink
{
public:
    void send(const IpcMessage &message) override { sent.append(message); }
    using CoreLink::send;

    void receive(const QString &type, const QJsonObject &fields = {})
    {
        emit received(IpcMessage{type, fields});
    }
    QStringList sentTypes() const { return typesOf(sent); }

    QList<IpcMessage> sent;
};
