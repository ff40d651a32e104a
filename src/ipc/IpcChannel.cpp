/*
 * Wraps a connected local socket as a two-way message channel. Outgoing messages are framed by
 * IpcFrame::encode and written at once; incoming bytes go through an IpcFrame::Reader, and each
 * whole message it yields is emitted in order. Every way of ending (the peer's disconnect, a
 * malformed frame, or close()) passes through end(), which emits closed() at most once.
 */
#include "IpcChannel.h"

#include "IpcLog.h"

#include <QLocalSocket>
#include <QPointer>

IpcChannel::IpcChannel(QLocalSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    // The channel owns the socket, so the socket is deleted along with it.
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &IpcChannel::readAvailable);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        // What the peer wrote before it left still counts.
        readAvailable();
        end(QStringLiteral("the other process closed the connection"));
    });
    // A socket that is not connected leaves the channel closed from the start, with no closed()
    // signal. Bytes already buffered would raise no new readyRead, so they are read from the event
    // loop instead.
    if (m_socket->state() != QLocalSocket::ConnectedState)
        m_closed = true;
    else if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &IpcChannel::readAvailable, Qt::QueuedConnection);
}

IpcChannel::~IpcChannel()
{
    m_closed = true;
    // Keeps the socket's signals from reaching this half-destroyed channel while the socket, a
    // child, is deleted afterwards.
    m_socket->disconnect(this);
}

void IpcChannel::send(const IpcMessage &message)
{
    if (m_closed)
        return;
    qCDebug(lcIpc) << "send" << message.type;
    m_socket->write(IpcFrame::encode(message));
    // Writes now rather than waiting for the event loop.
    m_socket->flush();
}

void IpcChannel::send(const QString &type, const QJsonObject &fields)
{
    send(IpcMessage{type, fields});
}

void IpcChannel::close()
{
    end(QStringLiteral("closed by this process"));
}

void IpcChannel::readAvailable()
{
    if (m_closed)
        return;
    const QList<IpcMessage> messages = m_reader.feed(m_socket->readAll());
    // A receiver may close the channel or delete it.
    QPointer<IpcChannel> self(this);
    for (const IpcMessage &message : messages) {
        qCDebug(lcIpc) << "received" << message.type;
        emit received(message);
        if (!self || m_closed)
            return;
    }
    if (m_reader.failed()) {
        qCWarning(lcIpc) << "The other process sent" << m_reader.error() << "- disconnecting";
        end(QStringLiteral("the other process sent ") + m_reader.error());
    }
}

void IpcChannel::end(const QString &why)
{
    if (m_closed)
        return;
    // Set before abort() so that a disconnected signal raised by abort() finds the channel closed
    // and does nothing.
    m_closed = true;
    m_socket->abort();
    emit closed(why);
}
