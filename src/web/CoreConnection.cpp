#include "CoreConnection.h"

#include "ClientMessages.h"
#include "IpcChannel.h"
#include "IpcFrame.h"
#include "IpcLog.h"

#include <QCoreApplication>
#include <QLocalSocket>

CoreConnection::CoreConnection(QObject *parent)
    : CoreLink(parent)
{
}

bool CoreConnection::connectTo(const QString &serverName)
{
    auto *socket = new QLocalSocket;
    socket->connectToServer(serverName);
    if (!socket->waitForConnected(5000)) {
        qCWarning(lcIpc) << "No core at" << serverName << ":" << socket->errorString();
        delete socket;
        return false;
    }
    m_channel = new IpcChannel(socket, this);
    connect(m_channel, &IpcChannel::received, this, [this](const IpcMessage &message) {
        if (message.type == ClientMessage::ToWeb::kEndWebSide)
            QCoreApplication::exit(0);
        else
            emit received(message);
    });
    connect(m_channel, &IpcChannel::closed, this,
            [](const QString &why) {
                qCInfo(lcIpc).noquote()
                    << QStringLiteral("The core's connection ended (%1): quitting").arg(why);
                QCoreApplication::exit(0);
            });
    send(ClientMessage::ToCore::kHello, {{QStringLiteral("version"), IpcFrame::kVersion}});
    return true;
}

void CoreConnection::send(const IpcMessage &message)
{
    if (m_channel)
        m_channel->send(message);
}
