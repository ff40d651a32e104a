#pragma once

#include "CoreLink.h"
#include "WebSideLink.h"

// The core and the web side in one process, for tests that look inside
// both: each message is put into its wire form and read back, and arrives
// from the event loop, as it would from the other process. The web side
// "starts" with the first message the core sends it and never ends.
class LoopbackLink
{
public:
    LoopbackLink();

    WebSideLink *webSide() { return &m_webSide; }
    CoreLink *core() { return &m_core; }

private:
    class WebSideEnd : public WebSideLink
    {
    public:
        explicit WebSideEnd(LoopbackLink *link)
            : m_link(link)
        {
        }
        void start() override;
        void send(const IpcMessage &message) override;
        using WebSideLink::send;
        bool isReady() const override { return m_started; }
        bool windowsVisible() const override { return false; }

    private:
        LoopbackLink *m_link;
        bool m_started = false;
    };

    class CoreEnd : public CoreLink
    {
    public:
        explicit CoreEnd(LoopbackLink *link)
            : m_link(link)
        {
        }
        void send(const IpcMessage &message) override;
        using CoreLink::send;
        void take(const IpcMessage &message) { deliver(message); }

    private:
        LoopbackLink *m_link;
    };

    // The message as the other process would read it, delivered later.
    static void deliver(QObject *to, const IpcMessage &message,
                        void (*emitReceived)(QObject *, const IpcMessage &));

    WebSideEnd m_webSide;
    CoreEnd m_core;
};
