#pragma once

#include "CoreLink.h"

class IpcChannel;

// The web side's connection to the core that started it ("--core NAME" on
// its command line). It says hello with its version and delivers the core's
// messages from the event loop, in order. The end of the connection (the
// core quits, ended or died) ends the application's event loop at once:
// the web side never outlives its core, and its windows are not asked
// whether they may close (the main window would ask the close question).
// An idle end ("quit" with "whenIdle") is obeyed only when no window is
// visible, once every message before it was handled; otherwise the web side
// answers that it stays.
class CoreConnection : public CoreLink
{
    Q_OBJECT

public:
    explicit CoreConnection(QObject *parent = nullptr);

    // Connects and says hello; false when no core answers within 5 s.
    bool connectTo(const QString &serverName);
    void send(const IpcMessage &message) override;
    using CoreLink::send;

private:
    void onMessage(const IpcMessage &message);
    void endWhenIdle();

    IpcChannel *m_channel = nullptr;
};
