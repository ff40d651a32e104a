#pragma once

#include "WebSideLink.h"

#include <QList>
#include <QProcess>
#include <QStringList>

class QTimer;

class IpcChannel;
class QLocalServer;

// The core's view of the web side: the program that shows the service's
// pages, started when something must show and ended once none of its
// windows has been visible for the idle time (it reports "windows" with
// "visible"). Messages sent while it is not running, or ending, start it
// and wait, in order, until it has said hello; a web side that died is
// started again by the next message. The web side is told where to connect with
// "--core NAME"; the connection is the core's own: a local server only this
// user can reach, one per core process.
class WebSideProcess : public WebSideLink
{
    Q_OBJECT

public:
    // How long a started web side has to say hello.
    static constexpr int kHelloTimeoutMs = 30000;

    WebSideProcess(const QString &program, const QStringList &arguments, QObject *parent = nullptr);
    ~WebSideProcess() override;

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    bool isReady() const override { return m_ready; }
    qint64 processId() const { return m_process.processId(); }

    // 0: never ends for being idle.
    void setIdleExitSeconds(int seconds);

    void start() override;
    // Starts it with these arguments added, for this start only.
    void start(const QStringList &extraArguments);
    // Sends the message once the web side is ready, starting it if needed.
    void send(const IpcMessage &message) override;
    using WebSideLink::send;
    bool windowsVisible() const override { return m_windowsVisible; }
    // Asks the web side to end and waits up to `timeoutMs` for it.
    void stop(int timeoutMs = 5000);

signals:
    // The web side said hello: messages flow.
    void ready();

private:
    void acceptConnection();
    void onMessage(const IpcMessage &message);
    void onProcessFinished();
    void dropChannel();
    // Asks the web side to quit; later messages wait for the next one.
    void askToQuit();

    QString m_program;
    QStringList m_arguments;
    QProcess m_process;
    QLocalServer *m_server;
    IpcChannel *m_channel = nullptr;
    bool m_ready = false;
    QList<IpcMessage> m_waiting;
    bool m_endExpected = false;
    bool m_windowsVisible = false;
    QTimer *m_idleTimer;
};
