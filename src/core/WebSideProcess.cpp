#include "WebSideProcess.h"

#include "ClientMessages.h"
#include "IpcChannel.h"
#include "IpcFrame.h"
#include "IpcLog.h"
#include "WebSideArguments.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#endif

namespace {

// Whether the process at the other end of the socket is `pid`; where the
// system does not tell, the user-only server is trusted.
bool peerIs(const QLocalSocket *socket, qint64 pid)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof credentials;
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

} // namespace

WebSideProcess::WebSideProcess(const QString &program, const QStringList &arguments,
                               QObject *parent)
    : WebSideLink(parent)
    , m_program(program)
    , m_arguments(arguments)
    , m_server(new QLocalServer(this))
    , m_idleTimer(new QTimer(this))
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        qCInfo(lcIpc) << "No web window shown for" << m_idleTimer->interval() / 1000
                      << "s: ending the web side";
        askToQuit();
    });
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QStringLiteral("rebato-web-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!m_server->listen(name))
        qCWarning(lcIpc) << "Cannot listen for the web side:" << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &WebSideProcess::acceptConnection);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&m_process, &QProcess::finished, this, &WebSideProcess::onProcessFinished);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcIpc) << "Cannot start" << m_program << ":" << m_process.errorString();
            m_waiting.clear();
            emit ended(false);
        }
    });
}

WebSideProcess::~WebSideProcess()
{
    stop(2000);
}

void WebSideProcess::setIdleExitSeconds(int seconds)
{
    m_idleTimer->setInterval(seconds * 1000);
    if (seconds <= 0)
        m_idleTimer->stop();
}

void WebSideProcess::start()
{
    start(QStringList());
}

void WebSideProcess::start(const QStringList &extraArguments)
{
    if (isRunning())
        return;
    m_endExpected = false;
    qCInfo(lcIpc) << "Starting the web side";
    m_process.start(m_program,
                    m_arguments + extraArguments
                        + QStringList{WebSideArguments::kCore, m_server->fullServerName()});
}

void WebSideProcess::send(const IpcMessage &message)
{
    if (m_ready) {
        m_channel->send(message);
        return;
    }
    m_waiting.append(message);
    start();
}

void WebSideProcess::stop(int timeoutMs)
{
    m_waiting.clear();
    if (!isRunning())
        return;
    if (m_ready) {
        askToQuit();
    } else {
        m_endExpected = true;
        m_process.terminate();
    }
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(timeoutMs);
    }
}

void WebSideProcess::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Only the web side this object started is welcome, and once.
        if (m_channel || !isRunning() || !peerIs(socket, m_process.processId())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_channel = new IpcChannel(socket, this);
        connect(m_channel, &IpcChannel::received, this, &WebSideProcess::onMessage);
        connect(m_channel, &IpcChannel::closed, this, [this](const QString &why) {
            qCDebug(lcIpc) << "The web side's connection ended:" << why;
            dropChannel();
            // Without its connection the web side is of no use and ends by
            // itself; one that does not is ended here.
            QTimer::singleShot(3000, this, [this] {
                if (isRunning() && !m_channel)
                    m_process.kill();
            });
        });
    }
}

void WebSideProcess::onMessage(const IpcMessage &message)
{
    if (message.type == ClientMessage::ToCore::kHello) {
        if (message.fields.value(QStringLiteral("version")).toInt() != IpcFrame::kVersion) {
            qCWarning(lcIpc) << "The web side speaks version"
                             << message.fields.value(QStringLiteral("version")).toInt();
            m_channel->close();
            return;
        }
        qCInfo(lcIpc) << "The web side is ready";
        m_ready = true;
        m_windowsVisible = false;
        const QList<IpcMessage> waiting = greeting() + std::exchange(m_waiting, {});
        for (const IpcMessage &queued : waiting)
            m_channel->send(queued);
        emit ready();
        return;
    }
    if (!m_ready)
        return; // nothing counts before hello
    if (message.type == ClientMessage::ToCore::kWindows) {
        const bool visible = message.fields.value(QStringLiteral("visible")).toBool();
        m_windowsVisible = visible;
        if (visible || m_idleTimer->interval() <= 0)
            m_idleTimer->stop();
        else
            m_idleTimer->start();
        return;
    }
    emit received(message);
}

void WebSideProcess::onProcessFinished()
{
    dropChannel();
    const bool expected = m_endExpected;
    m_endExpected = false;
    qCInfo(lcIpc) << (expected ? "The web side ended" : "The web side ended unexpectedly")
                  << "- exit code" << m_process.exitCode();
    emit ended(expected);
    // Messages that came while it was ending start it again.
    if (!m_waiting.isEmpty())
        start();
}

void WebSideProcess::askToQuit()
{
    m_idleTimer->stop();
    m_endExpected = true;
    if (m_ready)
        m_channel->send(ClientMessage::ToWeb::kEndWebSide);
    m_ready = false;
}

void WebSideProcess::dropChannel()
{
    m_idleTimer->stop();
    m_ready = false;
    if (!m_channel)
        return;
    IpcChannel *channel = std::exchange(m_channel, nullptr);
    channel->disconnect(this);
    channel->close();
    channel->deleteLater();
}
