/*
 * Schedules the retry of a failed attempt with a single-shot timer whose delay doubles with each
 * failure in a row, or fires it early when NetworkWatch reports the network back. attemptFailed
 * counts the failure and arms the timer, and reset disarms it.
 */
#include "RetryTimer.h"

#include "NetworkWatch.h"

#include <QTimer>

int RetryTimer::delayAfter(int failures)
{
    if (failures <= 1)
        return kFirstDelayMs;
    // Doubling stops well before an int could overflow.
    const int doublings = qMin(failures - 1, 15);
    // For example, four failures give 1000 << 3 = 8000 ms, and six or more give at least 32000,
    // capped to 30000.
    return qMin(kFirstDelayMs << doublings, kLongestDelayMs);
}

RetryTimer::RetryTimer(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RetryTimer::retry);
}

int RetryTimer::attemptFailed()
{
    // The network watch starts with the first failure, not with the program.
    connect(NetworkWatch::instance(), &NetworkWatch::becameReachable, this, &RetryTimer::retryNow,
            Qt::UniqueConnection);
    const int delay = delayAfter(++m_failures);
    m_timer->start(delay);
    return delay;
}

void RetryTimer::reset()
{
    m_timer->stop();
    m_failures = 0;
}

bool RetryTimer::isPending() const
{
    return m_timer->isActive();
}

void RetryTimer::retryNow()
{
    // Only a pending retry is brought forward, so a reachability report after reset or after the
    // timeout emits nothing.
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    emit retry();
}
