#pragma once

#include "IpcFrame.h"

#include <QObject>

class QLocalSocket;

// One end of the private connection between the client's two processes,
// over a local socket: messages out, messages in. A peer that sends what is
// not a message of this version is cut off. The end of the connection,
// whoever ended it and why, is announced once.
class IpcChannel : public QObject
{
    Q_OBJECT

public:
    // Takes over the connected socket.
    explicit IpcChannel(QLocalSocket *socket, QObject *parent = nullptr);
    ~IpcChannel() override;

    bool isOpen() const { return !m_closed; }
    // The peer was cut off for speaking another version.
    bool peerSpeaksOtherVersion() const { return m_reader.otherVersion(); }
    // Nothing happens once the channel is closed.
    void send(const IpcMessage &message);
    void send(const QString &type, const QJsonObject &fields = QJsonObject());
    void close();

signals:
    void received(const IpcMessage &message);
    void closed(const QString &why);

private:
    void readAvailable();
    void end(const QString &why);

    QLocalSocket *m_socket;
    IpcFrame::Reader m_reader;
    bool m_closed = false;
};
