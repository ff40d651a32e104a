#include "WebSideListener.h"

#include "IpcLog.h"
#include "PidFd.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Enough for the web side that connects at once and one more.
constexpr int kBacklog = 4;

} // namespace

WebSideListener::WebSideListener(const QString &path)
    : m_path(path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (size_t(encoded.size()) >= sizeof address.sun_path) {
        qCWarning(lcIpc) << "Cannot listen early at" << path << ": the path is too long";
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // Not inherited by the web side, which is spawned right after.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        qCWarning(lcIpc) << "Cannot listen early:" << std::strerror(errno);
        return;
    }
    // The socket file is made unreachable by others from the start; no
    // thread runs yet that the process-wide mask could surprise.
    const mode_t mask = ::umask(S_IRWXG | S_IRWXO);
    const bool bound =
        ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(socket, kBacklog) != 0) {
        qCWarning(lcIpc) << "Cannot listen early at" << path << ":" << std::strerror(errno);
        if (bound)
            ::unlink(encoded.constData());
        ::close(socket);
        return;
    }
    m_socket = socket;
}

WebSideListener::WebSideListener(const QString &path, int listeningSocket)
    : m_path(path)
    , m_socket(listeningSocket)
{
    // Later children of the core do not inherit it.
    if (m_socket >= 0)
        ::fcntl(m_socket, F_SETFD, FD_CLOEXEC);
}

WebSideListener::~WebSideListener()
{
    if (m_socket < 0)
        return;
    ::close(m_socket);
    ::unlink(QFile::encodeName(m_path).constData());
}

bool WebSideListener::waitForConnection(int timeoutMs, qint64 child) const
{
    if (m_socket < 0)
        return false;
    // A child that ends (a web side that cannot start) ends the wait too.
    const int childEnd = child > 0 ? openPidFd(pid_t(child)) : -1;
    pollfd waiting[2] = {{m_socket, POLLIN, 0}, {childEnd, POLLIN, 0}};
    const QDeadlineTimer deadline(timeoutMs);
    int ready;
    do
        ready = ::poll(waiting, childEnd >= 0 ? 2 : 1, int(deadline.remainingTime()));
    while (ready < 0 && errno == EINTR);
    if (childEnd >= 0)
        ::close(childEnd);
    return ready > 0 && (waiting[0].revents & POLLIN);
}

qintptr WebSideListener::takeSocket()
{
    const int socket = m_socket;
    m_socket = -1;
    return socket;
}
