#pragma once

#include "IpcMessage.h"

#include <QList>
#include <QObject>

#include <functional>

// The core's end of its link to the web side, the part of the client that
// shows the service's pages. Sending starts the web side when it is not
// running; every web side that starts gets the greeting's messages before
// any other. WebSideProcess is the link to a program of its own.
class WebSideLink : public QObject
{
    Q_OBJECT

public:
    using Greeting = std::function<QList<IpcMessage>()>;

    using QObject::QObject;

    // Starts the web side if it is not running; sends nothing.
    virtual void start() = 0;
    virtual void send(const IpcMessage &message) = 0;
    void send(const QString &type, const QJsonObject &fields = QJsonObject())
    {
        send(IpcMessage{type, fields});
    }
    // The web side is running and has said hello: what is sent now reaches
    // it, and a web side that starts later gets the greeting instead.
    virtual bool isReady() const = 0;
    // Whether a window of the web side was visible at its last report.
    virtual bool windowsVisible() const = 0;
    // False once the web side failed to start too often: requests are
    // dropped and answered with unavailable().
    virtual bool isAvailable() const { return true; }

    void setGreeting(Greeting greeting) { m_greeting = std::move(greeting); }

signals:
    void received(const IpcMessage &message);
    // The web side ended. `expected`: the core asked it to; otherwise it
    // crashed, was killed or lost its connection.
    void ended(bool expected);
    // The web side cannot start (`why`, for the log): given up, and said
    // again for every request made since.
    void unavailable(const QString &why);

protected:
    QList<IpcMessage> greeting() const { return m_greeting ? m_greeting() : QList<IpcMessage>(); }

private:
    Greeting m_greeting;
};
