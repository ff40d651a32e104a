#pragma once

#include "CoreLink.h"
#include "MessageTypes.h"

#include <QTimer>

// The core as the web side sees it, played by the test.
class FakeCore : public CoreLink
{
public:
    void send(const IpcMessage &message) override { sent.append(message); }
    using CoreLink::send;

    // Delivered from the event loop, as the real connection does.
    void receive(const QString &type, const QJsonObject &fields = {})
    {
        QTimer::singleShot(0, this,
                           [this, message = IpcMessage{type, fields}] { deliver(message); });
    }
    QStringList sentTypes() const { return typesOf(sent); }

    QList<IpcMessage> sent;
};
