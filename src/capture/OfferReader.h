#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Reads what another program writes into a pipe for one offered clipboard
// type, in the event loop, until it closes its end. A program may write
// without end or never close its end: past kMaxBytes or kTimeoutMs the read
// ends incomplete.
class OfferReader : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxBytes = 1 << 20;
    static constexpr int kTimeoutMs = 2000;

    // Takes over the read end of a non-blocking pipe.
    explicit OfferReader(int readFd, QObject *parent = nullptr);
    ~OfferReader() override;

    bool isDone() const { return m_fd < 0; }
    // Whether everything was read; data() is empty otherwise.
    bool isComplete() const { return m_complete; }
    QByteArray data() const { return m_complete ? m_data : QByteArray(); }

signals:
    void finished();

private:
    void readAvailable();
    void finish(bool complete);

    int m_fd;
    QSocketNotifier *m_notifier;
    QTimer m_timeout;
    QByteArray m_data;
    bool m_complete = false;
};
