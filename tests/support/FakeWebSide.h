#pragma once

#include "MessageTypes.h"
#include "WebSideLink.h"

// A web side as the core sees it, played by the test: what the core sends
// is recorded, what the web side "sends" is handed in with receive().
class FakeWebSide : public WebSideLink
{
public:
    void start() override { ++starts; }
    void send(const IpcMessage &message) override
    {
        if (!available) {
            emit unavailable(QStringLiteral("it is played by a test"));
            return;
        }
        if (!ready) {
            ready = true;
            sent += greeting();
        }
        sent.append(message);
    }
    using WebSideLink::send;
    bool isReady() const override { return ready; }
    bool windowsVisible() const override { return visible; }
    bool isAvailable() const override { return available; }

    void receive(const QString &type, const QJsonObject &fields = {})
    {
        emit received(IpcMessage{type, fields});
    }
    QStringList sentTypes() const { return typesOf(sent); }

    QList<IpcMessage> sent;
    int starts = 0;
    bool ready = false;
    bool visible = false;
    bool available = true;
};
