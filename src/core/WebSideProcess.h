#pragma once

#include "ChildProcess.h"
#include "WebSideLink.h"

#include <QList>
#include <QStringList>

class IpcChannel;
class QLocalServer;
class WebSideListener;
class QTimer;

// The core's view of the web side: the program that shows the service's
// pages, started when something must show and ended once none of its
// windows has been visible for the idle time. Messages sent while it is not
// running, starting or ending wait, in order, until it has said hello; a
// web side that died is started again by the next message.
//
// A start that fails (the program is missing, ends or is cut off before its
// hello, or says nothing for kHelloTimeoutMs) is tried again after each of
// the restart delays; one that speaks another version is not tried again.
// Then the web side is given up: what waits is dropped, and every later
// request is answered with unavailable().
//
// The idle end never swallows a request: the web side reports, with its
// visibility, how many of the core's messages it has handled, and the idle
// clock only runs while it shows nothing and has handled all of them. The
// web side may still refuse the end (a window came up meanwhile); then
// what waits goes to it.
//
// The connection is the core's own: a local server in the user's runtime
// folder that only this user can reach, one per core process, and only
// the process it started is let in.
class WebSideProcess : public WebSideLink
{
    Q_OBJECT

public:
    // How long a started web side has to say hello.
    static constexpr int kHelloTimeoutMs = 30000;
    // How long after a failed start the next one is tried.
    static const QList<int> kRestartDelaysMs;
    // How long a web side whose connection ended has to end by itself.
    static constexpr int kOrphanKillMs = 3000;

    // `serverName`: where it listens for the web side (newServerName()).
    WebSideProcess(const QString &program, const QStringList &arguments,
                   const QString &serverName = newServerName(), QObject *parent = nullptr);
    // Takes over the listener's socket, with the connections that wait on
    // it, or listens at its path where it does not listen.
    WebSideProcess(const QString &program, const QStringList &arguments, WebSideListener &server,
                   QObject *parent = nullptr);
    ~WebSideProcess() override;

    // A path in the user's runtime folder, new for each call.
    static QString newServerName();
    // The command line of a web side connecting to `serverName`.
    static QStringList connectArguments(const QString &serverName);

    bool isRunning() const { return m_process.isRunning(); }
    bool isReady() const override { return m_state == State::Ready; }
    bool isAvailable() const override { return !m_givenUp; }
    qint64 processId() const { return m_process.processId(); }
    // The path of the server the web side connects to.
    QString serverName() const;

    // 0: never ends for being idle.
    void setIdleExitSeconds(int seconds);
    // For tests: shorter waits than the program's.
    void setStartLimits(int helloTimeoutMs, const QList<int> &restartDelaysMs);

    void start() override;
    // Starts it with these arguments added, for this start and its retries.
    void start(const QStringList &extraArguments);
    // Takes on a web side that was spawned with connectArguments() of this
    // object's server and `extraArguments` before the application object
    // existed; a failed start is tried again with the same arguments.
    bool adopt(qint64 pid, const QStringList &extraArguments);
    // Sends the message once the web side is ready, starting it if needed.
    void send(const IpcMessage &message) override;
    using WebSideLink::send;
    bool windowsVisible() const override { return m_windowsVisible; }
    // Ends the web side (the client quits): closes the connection, which
    // ends it, and kills it if it is still there after `timeoutMs`.
    void stop(int timeoutMs = 5000);

signals:
    // The web side said hello: messages flow.
    void ready();

private:
    enum class State
    {
        Stopped,
        Starting, // started, no hello yet
        Ready,
        Ending, // asked to end, or cut off
    };

    // Everything but the server's socket.
    WebSideProcess(const QString &program, const QStringList &arguments, QObject *parent);
    void listen(const QString &serverName);
    void launch();
    void beginStart();
    void acceptConnection();
    void onMessage(const IpcMessage &message);
    void onHello(const IpcMessage &hello);
    void onWindowsReport(const IpcMessage &report);
    void onConnectionClosed();
    void onProcessFinished();
    void startFailed(const QString &why);
    void giveUp();
    void sendNow(const IpcMessage &message);
    void flushWaiting();
    // The greeting, then what waits.
    void greetAndFlush();
    void armIdleClock();
    void endWhenIdle();
    void dropChannel();
    // Kills the process `pid` if it is still the one running after the
    // orphan time.
    void killLaterIfStillThere(qint64 pid);

    QString m_program;
    QStringList m_arguments;
    QStringList m_extraArguments;
    ChildProcess m_process;
    QLocalServer *m_server;
    IpcChannel *m_channel = nullptr;
    State m_state = State::Stopped;
    // The core asked the current web side to end.
    bool m_endAsked = false;
    QList<IpcMessage> m_waiting;
    bool m_windowsVisible = false;
    // Of the current web side: the messages sent to it and those it has
    // reported handled.
    qint64 m_sent = 0;
    qint64 m_handled = 0;
    QTimer *m_idleTimer;
    QTimer *m_helloTimer;
    QTimer *m_restartTimer;
    QList<int> m_restartDelaysMs;
    int m_failedStarts = 0;
    // Why the last start failed; a final failure is not tried again.
    QString m_failure;
    bool m_failureIsFinal = false;
    bool m_givenUp = false;
};
