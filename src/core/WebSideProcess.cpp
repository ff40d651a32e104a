/*
 * Runs the web side as a child process and owns the local server its one connection arrives on. A
 * state (Stopped, Starting, Ready, Ending) guards each step: launch() or adopt() enter Starting
 * and arm the hello timer, acceptConnection() wraps the accepted socket in an IpcChannel,
 * onHello() makes it Ready and flushes the greeting and the waiting messages, and
 * onProcessFinished() returns to Stopped. A finish in Starting counts as a failed start, retried
 * on m_restartTimer until giveUp(); any other finish may restart for queued messages. The m_sent
 * and m_handled counts, with the windows report, decide when the idle timer runs.
 */
#include "WebSideProcess.h"

#include "ClientMessages.h"
#include "InstanceNames.h"
#include "IpcChannel.h"
#include "IpcFrame.h"
#include "IpcLog.h"
#include "WebSideArguments.h"
#include "WebSideCommandLine.h"
#include "WebSideListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#endif

const QList<int> WebSideProcess::kRestartDelaysMs = {1000, 2000, 4000};

namespace {

const QString kServerPrefix = QStringLiteral(REBATO_WEB_SIDE_SERVER_PREFIX);

// Whether the process at the other end of the socket is `pid`; where the
// system does not tell, the user-only server is trusted.
bool peerIs(const QLocalSocket *socket, qint64 pid)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED gives the pid of the process that connected; when the query fails, the socket is
    // rejected.
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length)
        == 0)
        return credentials.pid == pid;
    return false;
#else
    Q_UNUSED(socket);
    Q_UNUSED(pid);
    return true;
#endif
}

// A core that was killed leaves its server's socket behind; the name
// carries its process id ("rebato-web-PID-…").
void removeServersOfEndedCores(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QDir dir(folder);
    // QDir::System is needed because socket files are neither plain files nor folders and would
    // otherwise not be listed.
    const QStringList names = dir.entryList({kServerPrefix + QLatin1Char('*')}, QDir::System);
    for (const QString &name : names) {
        bool isNumber = false;
        // section() counts from zero, so field 2 is the text between the second and the third
        // dash, where the name format above puts the pid.
        const qint64 pid = name.section(QLatin1Char('-'), 2, 2).toLongLong(&isNumber);
        // Signal 0 only probes; the file goes only on ESRCH (no such process), while other errors
        // such as EPERM keep it.
        if (isNumber && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
#else
    Q_UNUSED(folder);
#endif
}

bool isRequest(const IpcMessage &message)
{
    // Every message but the end request counts in m_sent and stops the idle clock.
    return message.type != ClientMessage::ToWeb::kEndWebSide;
}

} // namespace

QString WebSideProcess::newServerName()
{
    // The pid lets removeServersOfEndedCores() recognize the name after a kill; the first 12 hex
    // digits of a fresh UUID keep two names of one process apart.
    return QStringLiteral("%1/%2%3-%4")
        .arg(InstanceNames::runtimeFolder(), kServerPrefix)
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

QStringList WebSideProcess::connectArguments(const QString &serverName)
{
    return {WebSideArguments::kCore, serverName};
}

WebSideProcess::WebSideProcess(const QString &program, const QStringList &arguments,
                               const QString &serverName, QObject *parent)
    : WebSideProcess(program, arguments, parent)
{
    listen(serverName);
}

WebSideProcess::WebSideProcess(const QString &program, const QStringList &arguments,
                               WebSideListener &server, QObject *parent)
    : WebSideProcess(program, arguments, parent)
{
    // A listener that failed early holds no socket, and its path is listened at by name; otherwise
    // the server adopts the socket, and the connections already queued on it are accepted like
    // later ones.
    if (!server.isListening())
        listen(server.path());
    else if (!m_server->listen(server.takeSocket()))
        qCWarning(lcIpc) << "Cannot take over the socket for the web side:"
                         << m_server->errorString();
}

WebSideProcess::WebSideProcess(const QString &program, const QStringList &arguments,
                               QObject *parent)
    : WebSideLink(parent)
    , m_program(program)
    , m_arguments(arguments)
    , m_server(new QLocalServer(this))
    , m_idleTimer(new QTimer(this))
    , m_helloTimer(new QTimer(this))
    , m_restartTimer(new QTimer(this))
    , m_restartDelaysMs(kRestartDelaysMs)
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &WebSideProcess::endWhenIdle);
    m_helloTimer->setSingleShot(true);
    m_helloTimer->setInterval(kHelloTimeoutMs);
    // The hello timeout only kills the process; since the state is still Starting,
    // onProcessFinished() then reports the failed start with this reason.
    connect(m_helloTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Starting)
            return;
        m_failure = QStringLiteral("it said nothing for %1 s").arg(m_helloTimer->interval() / 1000);
        m_process.kill();
    });
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, &WebSideProcess::launch);

    // Runs before this object listens, so that sockets left by killed cores do not pile up in the
    // runtime folder.
    removeServersOfEndedCores(InstanceNames::runtimeFolder());
    connect(m_server, &QLocalServer::newConnection, this, &WebSideProcess::acceptConnection);

    connect(&m_process, &ChildProcess::finished, this, &WebSideProcess::onProcessFinished);
    // A program that cannot be started counts as a failed start like any other, which schedules a
    // retry or gives up.
    connect(&m_process, &ChildProcess::failedToStart, this, [this](const QString &why) {
        m_state = State::Stopped;
        m_helloTimer->stop();
        startFailed(why);
    });
}

void WebSideProcess::listen(const QString &serverName)
{
    // UserAccessOption limits the socket file to this user; it is set before listen(), since the
    // options only take effect when listening starts.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName))
        qCWarning(lcIpc) << "Cannot listen for the web side:" << m_server->errorString();
}

WebSideProcess::~WebSideProcess()
{
    // Can block for about 4 s: 2 s for the web side to end, then 2 s more after a kill.
    stop(2000);
    m_server->close(); // removes the socket
}

QString WebSideProcess::serverName() const
{
    return m_server->fullServerName();
}

void WebSideProcess::setIdleExitSeconds(int seconds)
{
    // Example: 300 gives a 300000 ms interval; 0 makes armIdleClock() keep the timer stopped.
    m_idleTimer->setInterval(seconds * 1000);
    armIdleClock();
}

void WebSideProcess::setStartLimits(int helloTimeoutMs, const QList<int> &restartDelaysMs)
{
    m_helloTimer->setInterval(helloTimeoutMs);
    m_restartDelaysMs = restartDelaysMs;
}

void WebSideProcess::start()
{
    start(QStringList());
}

void WebSideProcess::start(const QStringList &extraArguments)
{
    // While a restart waits, the call does nothing and keeps the delay; a message arriving
    // meanwhile only waits in m_waiting.
    if (m_givenUp || m_state != State::Stopped || m_restartTimer->isActive())
        return;
    m_extraArguments = extraArguments;
    launch();
}

void WebSideProcess::launch()
{
    // Also reached from the restart timer, which reuses m_extraArguments from the start it
    // retries.
    if (m_state != State::Stopped)
        return;
    qCInfo(lcIpc) << "Starting the web side";
    beginStart();
    // The order is the fixed arguments, then the extras such as the main window flag, then the
    // core flag and the server path.
    m_process.start(m_program, m_arguments + m_extraArguments + connectArguments(serverName()));
}

bool WebSideProcess::adopt(qint64 pid, const QStringList &extraArguments)
{
    // The adopted process already runs with its own command line; the extras are stored only for
    // the restarts launch() makes.
    if (m_state != State::Stopped || !m_process.adopt(pid))
        return false;
    m_extraArguments = extraArguments;
    qCInfo(lcIpc) << "The web side started early";
    beginStart();
    return true;
}

void WebSideProcess::beginStart()
{
    m_state = State::Starting;
    m_endAsked = false;
    m_windowsVisible = false;
    // Both counts start over for each process: a new web side has handled nothing, so the old
    // process's numbers would mislead the idle check.
    m_sent = m_handled = 0;
    m_failure.clear();
    m_helloTimer->start();
}

void WebSideProcess::send(const IpcMessage &message)
{
    // Once given up, each message is dropped and answered with unavailable(), carrying the last
    // failure's reason.
    if (m_givenUp) {
        qCInfo(lcIpc) << "The web side cannot start: dropping" << message.type;
        emit unavailable(m_failure);
        return;
    }
    if (m_state == State::Ready) {
        sendNow(message);
        return;
    }
    // Kept in order until a hello; start() does nothing while a web side starts, ends or waits for
    // its restart, and onProcessFinished() starts one for whatever still waits.
    m_waiting.append(message);
    start();
}

void WebSideProcess::sendNow(const IpcMessage &message)
{
    if (isRequest(message)) {
        ++m_sent;
        // Every request starts the idle clock over, once it is answered.
        m_idleTimer->stop();
    }
    m_channel->send(message);
}

void WebSideProcess::greetAndFlush()
{
    m_waiting = greeting() + m_waiting;
    flushWaiting();
}

void WebSideProcess::flushWaiting()
{
    // std::exchange empties m_waiting before the loop, which runs over the old contents.
    for (const IpcMessage &message : std::exchange(m_waiting, {}))
        sendNow(message);
}

void WebSideProcess::stop(int timeoutMs)
{
    // Dropping what waits keeps onProcessFinished() from starting the web side again during the
    // quit.
    m_waiting.clear();
    m_restartTimer->stop();
    m_helloTimer->stop();
    if (!isRunning())
        return;
    // Without its connection the web side ends at once, whatever it shows.
    m_state = State::Ending;
    // With m_endAsked, the finish is logged and signalled as an expected end.
    m_endAsked = true;
    dropChannel();
    // Blocks the caller up to timeoutMs for the web side to end by itself, then as long again
    // after the kill.
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(timeoutMs);
    }
}

void WebSideProcess::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Only the web side this object started is welcome, and once.
        if (m_channel || m_state != State::Starting || !peerIs(socket, m_process.processId())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // From here m_channel turns away every further connection until dropChannel() clears it.
        m_channel = new IpcChannel(socket, this);
        connect(m_channel, &IpcChannel::received, this, &WebSideProcess::onMessage);
        connect(m_channel, &IpcChannel::closed, this, [this](const QString &why) {
            qCDebug(lcIpc) << "The web side's connection ended:" << why;
            onConnectionClosed();
        });
    }
}

void WebSideProcess::onConnectionClosed()
{
    // A peer of another version may close before sending a hello that onHello() could check; such
    // a failure is final, so startFailed() gives up at once.
    if (m_state == State::Starting && m_channel->peerSpeaksOtherVersion()) {
        m_failure = QStringLiteral("it speaks another version than %1").arg(IpcFrame::kVersion);
        m_failureIsFinal = true;
    }
    dropChannel();
    // m_endAsked stays false, so the coming finish is reported as unexpected.
    if (m_state == State::Ready)
        m_state = State::Ending;
    // Without its connection the web side is of no use and ends by itself;
    // one that does not is ended here.
    killLaterIfStillThere(m_process.processId());
}

void WebSideProcess::killLaterIfStillThere(qint64 pid)
{
    QTimer::singleShot(kOrphanKillMs, this, [this, pid] {
        // The pid check spares a newer web side started meanwhile, and a new channel means the
        // current one is connected.
        if (isRunning() && m_process.processId() == pid && !m_channel)
            m_process.kill();
    });
}

void WebSideProcess::onMessage(const IpcMessage &message)
{
    using namespace ClientMessage;
    if (message.type == ToCore::kHello) {
        onHello(message);
    } else if (m_state == State::Starting) {
        return; // nothing counts before hello
    } else if (message.type == ToCore::kWindows) {
        onWindowsReport(message);
    } else if (message.type == ToCore::kEndRefused) {
        // A refusal only counts while an end is pending; otherwise it is ignored.
        if (m_state != State::Ending)
            return;
        qCInfo(lcIpc) << "The web side stays: it has a window to show";
        m_state = State::Ready;
        m_endAsked = false;
        // What changed while it was ending went to no one: it is greeted
        // again with the whole state.
        greetAndFlush();
        armIdleClock();
    } else {
        emit received(message);
    }
}

void WebSideProcess::onHello(const IpcMessage &hello)
{
    if (m_state != State::Starting)
        return;
    // A missing version field reads as 0.
    const int version = hello.fields.value(QStringLiteral("version")).toInt();
    if (version != IpcFrame::kVersion) {
        m_failure =
            QStringLiteral("it speaks version %1, not %2").arg(version).arg(IpcFrame::kVersion);
        m_failureIsFinal = true;
        // The failure is recorded before the channel closes, so onProcessFinished() reports this
        // reason instead of the exit code.
        m_channel->close();
        return;
    }
    qCInfo(lcIpc) << "The web side is ready";
    m_helloTimer->stop();
    // A hello resets the failure count, so a later failed start gets the whole list of retries
    // again.
    m_failedStarts = 0;
    m_state = State::Ready;
    greetAndFlush();
    emit ready();
}

void WebSideProcess::onWindowsReport(const IpcMessage &report)
{
    m_windowsVisible = report.fields.value(QStringLiteral("visible")).toBool();
    m_handled = report.fields.value(QStringLiteral("handled")).toInteger();
    armIdleClock();
}

void WebSideProcess::armIdleClock()
{
    // Example: with 5 sent and 4 handled the clock stays stopped; the report with 5 handled starts
    // it, unless a window shows.
    const bool idle = m_state == State::Ready && !m_windowsVisible && m_handled >= m_sent;
    if (idle && m_idleTimer->interval() > 0)
        m_idleTimer->start();
    else
        m_idleTimer->stop();
}

void WebSideProcess::endWhenIdle()
{
    // Checked again on timeout, in case the state or the counts changed after the timer started.
    if (m_state != State::Ready || m_windowsVisible || m_handled < m_sent)
        return;
    qCInfo(lcIpc) << "No web window shown for" << m_idleTimer->interval() / 1000
                  << "s: ending the web side";
    m_state = State::Ending;
    m_endAsked = true;
    // Sent straight on the channel rather than through sendNow(), so it does not count in m_sent;
    // the web side may answer with kEndRefused.
    m_channel->send(ClientMessage::ToWeb::kEndWebSide, {{QStringLiteral("whenIdle"), true}});
}

void WebSideProcess::onProcessFinished()
{
    // The state before the finish decides the report: Starting is a failed start, Ending with
    // m_endAsked an expected end, anything else an unexpected one.
    const State was = m_state;
    m_state = State::Stopped;
    m_helloTimer->stop();
    // The ended process's connection goes, so that the next start can be accepted.
    dropChannel();
    if (was == State::Starting) {
        startFailed(m_failure.isEmpty() ? QStringLiteral("it ended before its hello, exit code %1")
                                              .arg(m_process.exitCode())
                                        : m_failure);
        return;
    }
    const bool expected = was == State::Ending && m_endAsked;
    qCInfo(lcIpc) << (expected ? "The web side ended" : "The web side ended unexpectedly")
                  << "- exit code" << m_process.exitCode();
    emit ended(expected);
    // Messages that came while it was ending start it again.
    if (!m_waiting.isEmpty())
        start();
}

void WebSideProcess::startFailed(const QString &why)
{
    ++m_failedStarts;
    qCWarning(lcIpc).noquote()
        << QStringLiteral("The web side %1 could not start: %2").arg(m_program, why);
    m_failure = why;
    // Example with the default delays: failures 1 to 3 wait 1000, 2000 and 4000 ms, and the 4th
    // gives up.
    if (m_failureIsFinal || m_failedStarts > m_restartDelaysMs.size()) {
        giveUp();
        return;
    }
    const int delay = m_restartDelaysMs.at(m_failedStarts - 1);
    qCInfo(lcIpc) << "Trying again in" << delay << "ms";
    m_restartTimer->start(delay);
}

void WebSideProcess::giveUp()
{
    qCWarning(lcIpc) << "Giving up the web side after" << m_failedStarts << "failed starts";
    m_givenUp = true;
    // The senders of the dropped messages hear of it only through this one unavailable().
    m_waiting.clear();
    emit unavailable(m_failure);
}

void WebSideProcess::dropChannel()
{
    // The idle timer stops even without a channel, since endWhenIdle() sends on the channel.
    m_idleTimer->stop();
    if (!m_channel)
        return;
    IpcChannel *channel = std::exchange(m_channel, nullptr);
    // Disconnected first, so that closing it does not call onConnectionClosed() again for a
    // channel already dropped.
    channel->disconnect(this);
    channel->close();
    // deleteLater, since this may run inside one of the channel's own signals, such as closed.
    channel->deleteLater();
}
