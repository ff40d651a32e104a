/*
 * OfferReader drains one non-blocking pipe whenever its notifier fires, and its timeout or end of
 * file or an error calls finish, which runs only once.
 */
#include "OfferReader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

OfferReader::OfferReader(int readFd, QObject *parent)
    : QObject(parent)
    , m_fd(readFd)
    , m_notifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &OfferReader::readAvailable);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(false); });
    // The timer starts at construction, so the 2000 ms covers the whole transfer, not the gap
    // between writes.
    m_timeout.start(kTimeoutMs);
}

OfferReader::~OfferReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void OfferReader::readAvailable()
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count > 0) {
            m_data.append(buffer, count);
            // With full 16384-byte reads, 64 of them reach exactly 1048576 bytes and go on; the
            // 65th passes kMaxBytes and ends the read incomplete.
            if (m_data.size() > kMaxBytes) {
                finish(false);
                return;
            }
            continue;
        }
        if (count == 0) {
            finish(true);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            finish(false);
        }
        return;
    }
}

void OfferReader::finish(bool complete)
{
    // The fd set to -1 marks the reader done, so a second call, for example a late timeout, does
    // nothing.
    if (m_fd < 0)
        return;
    m_notifier->setEnabled(false);
    m_timeout.stop();
    ::close(m_fd);
    m_fd = -1;
    m_complete = complete;
    if (!complete)
        m_data.clear();
    emit finished();
}
