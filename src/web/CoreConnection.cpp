#include "CoreConnection.h"

#include "ClientMessages.h"
#include "IpcChannel.h"
#include "IpcFrame.h"
#include "IpcLog.h"
#include "WindowWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace {
constexpr qint64 kConnectWaitMs = 5000;
constexpr unsigned long kRetryMs = 10;
} // namespace

CoreConnection::CoreConnection(QObject *parent)
    : CoreLink(parent)
{
}

// A web side started at the core's very start may come before the core
// listens: it tries again until the time is up.
bool CoreConnection::connectTo(const QString &serverName)
{
    auto *socket = new QLocalSocket;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        socket->connectToServer(serverName);
        if (socket->waitForConnected(int(qMax<qint64>(kConnectWaitMs - waited.elapsed(), 0))))
            break;
        if (waited.elapsed() >= kConnectWaitMs) {
            qCWarning(lcIpc) << "No core at" << serverName << ":" << socket->errorString();
            delete socket;
            return false;
        }
        socket->abort();
        QThread::msleep(kRetryMs);
    }
    m_channel = new IpcChannel(socket, this);
    connect(m_channel, &IpcChannel::received, this, &CoreConnection::onMessage);
    connect(m_channel, &IpcChannel::closed, this,
            [](const QString &why) {
                qCInfo(lcIpc).noquote()
                    << QStringLiteral("The core's connection ended (%1): quitting").arg(why);
                QCoreApplication::exit(0);
            });
    send(ClientMessage::ToCore::kHello, {{QStringLiteral("version"), IpcFrame::kVersion}});
    return true;
}

// Never inside the socket's reading: some messages open dialogs with event
// loops of their own. Posted in order, so an idle end is looked at after
// every message that came before it.
void CoreConnection::onMessage(const IpcMessage &message)
{
    if (message.type == ClientMessage::ToWeb::kEndWebSide)
        QMetaObject::invokeMethod(this, &CoreConnection::endWhenIdle, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            this, [this, message] { deliver(message); }, Qt::QueuedConnection);
}

void CoreConnection::endWhenIdle()
{
    if (WindowWatch::anyWindowVisible()) {
        qCInfo(lcIpc) << "Asked to end while a window shows: staying";
        send(ClientMessage::ToCore::kEndRefused);
        return;
    }
    qCInfo(lcIpc) << "Ending: no window shown";
    QCoreApplication::exit(0);
}

void CoreConnection::send(const IpcMessage &message)
{
    if (m_channel)
        m_channel->send(message);
}
