#pragma once

#include <QObject>

class QTimer;

// Brings back an attempt that failed for lack of a connection: the next try
// comes after a growing delay (1 s, 2 s, 4 s … at most 30 s), or at once when
// the system reports the network reachable again.
class RetryTimer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kLongestDelayMs = 30000;

    // The delay before the next try after this many failures in a row.
    static int delayAfter(int failures);

    explicit RetryTimer(QObject *parent = nullptr);

    // Counts a failed attempt and schedules the next; returns its delay.
    int attemptFailed();
    // The attempt succeeded or is no longer wanted: nothing is pending and
    // the next failure starts again at the first delay.
    void reset();

    bool isPending() const;
    int failures() const { return m_failures; }

signals:
    void retry();

private:
    void retryNow();

    QTimer *m_timer;
    int m_failures = 0;
};
