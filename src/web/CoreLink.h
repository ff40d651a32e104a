#pragma once

#include "IpcMessage.h"

#include <QObject>

// The web side's end of its link to the core: messages to the core, and
// what the core sends, each delivered from the event loop and counted once
// handled. CoreConnection is the link between two processes.
class CoreLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void send(const IpcMessage &message) = 0;
    void send(const QString &type, const QJsonObject &fields = QJsonObject())
    {
        send(IpcMessage{type, fields});
    }
    // How many of the core's messages the receivers have handled.
    qint64 handledCount() const { return m_handled; }

signals:
    void received(const IpcMessage &message);
    // A message was handled: its receivers returned.
    void handled();

protected:
    // Hands the message to the receivers, then counts it. Receivers may run
    // event loops of their own (a modal dialog); messages that arrive
    // meanwhile are delivered inside them.
    void deliver(const IpcMessage &message)
    {
        emit received(message);
        ++m_handled;
        emit handled();
    }

private:
    qint64 m_handled = 0;
};
