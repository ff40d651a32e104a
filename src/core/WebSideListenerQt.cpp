#include "WebSideListener.h"

// Without POSIX sockets nothing listens before the application object: the
// core's server listens by name once it exists.
WebSideListener::WebSideListener(const QString &path)
    : m_path(path)
{
}

// No launcher hands a socket over there.
WebSideListener::WebSideListener(const QString &path, int)
    : m_path(path)
{
}

WebSideListener::~WebSideListener() = default;

bool WebSideListener::waitForConnection(int, qint64) const
{
    return false;
}

qintptr WebSideListener::takeSocket()
{
    return -1;
}
