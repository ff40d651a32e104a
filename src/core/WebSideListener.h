#pragma once

#include <QString>
#include <QtGlobal>

// The core's server socket for the web side, listening before the
// application object exists. The web side started first thing at the
// client's start connects as soon as its main window shows; the core waits
// for that (or a while) before it sets itself up, so that the window the
// user waits for does not share the processor with the tray and the
// clipboard watch. The connection stays queued until the core's server
// takes the socket over (takeSocket()) and accepts it.
//
// Only this user can reach it. A POSIX implementation, and a plain one for
// the other systems that never listens (the core's server then listens by
// name, as it does for every later web side).
class WebSideListener
{
public:
    explicit WebSideListener(const QString &path);
    // A socket that already listens at `path` (the launcher's), now this
    // object's.
    WebSideListener(const QString &path, int listeningSocket);
    ~WebSideListener();
    WebSideListener(const WebSideListener &) = delete;
    WebSideListener &operator=(const WebSideListener &) = delete;

    QString path() const { return m_path; }
    bool isListening() const { return m_socket >= 0; }
    // Waits at most `timeoutMs` for a connection, and no longer than the
    // process `child` (when given) runs; true when a connection waits.
    bool waitForConnection(int timeoutMs, qint64 child = -1) const;
    // The listening socket, now the caller's (QLocalServer::listen()); -1
    // when it does not listen.
    qintptr takeSocket();

private:
    QString m_path;
    int m_socket = -1;
};
