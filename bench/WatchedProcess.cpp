/*
 * Runs a child program and keeps each output line with a time, so callers can wait for lines or
 * count them by content and time. readLines, driven by readyRead, splits the merged output into
 * lines and emits lineArrived; waitForLine runs a local event loop that wakes on lineArrived or
 * its deadline and rescans every kept line. Lines are never dropped, so callers pass `sinceMs` to
 * skip matches from before a step.
 */
#include "WatchedProcess.h"

#include <QDateTime>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

WatchedProcess::WatchedProcess(QObject *parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyRead, this, &WatchedProcess::readLines);
    // The end of the process also emits lineArrived, so a waiting loop wakes and sees it has
    // stopped.
    connect(&m_process, &QProcess::finished, this, &WatchedProcess::lineArrived);
}

WatchedProcess::~WatchedProcess()
{
    stop();
}

bool WatchedProcess::start(const QString &program, const QStringList &arguments,
                           const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    // Taken just before starting, so times measured from it include the launch.
    m_startedAtMs = nowMs();
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

void WatchedProcess::readLines()
{
    // A line ending in " at " and thirteen digits carries its own time: "window shown at
    // 1234567890123" is stored with 1234567890123; other lines get their arrival time.
    static const QRegularExpression marked(QStringLiteral(" at (\\d{13})$"));
    const qint64 arrivedAtMs = nowMs();
    // An unfinished last line stays in m_partial until its newline arrives.
    m_partial += m_process.readAll();
    for (qsizetype end; (end = m_partial.indexOf('\n')) >= 0;) {
        const QString text = QString::fromUtf8(m_partial.left(end)).trimmed();
        m_partial.remove(0, end + 1);
        const QRegularExpressionMatch match = marked.match(text);
        m_lines.append({text, match.hasMatch() ? match.captured(1).toLongLong() : arrivedAtMs});
    }
    emit lineArrived();
}

qint64 WatchedProcess::waitForLine(const QString &text, qint64 sinceMs, int timeoutMs)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    for (;;) {
        for (const Line &line : std::as_const(m_lines)) {
            if (line.atMs >= sinceMs && line.text.contains(text))
                return line.atMs;
        }
        // Checked after the scan, so a matching line read before the program ended is still found.
        if (!deadline.isActive() || m_process.state() == QProcess::NotRunning)
            return -1;
        // A fresh loop each round; its connections are removed when it is destroyed at the end of
        // the iteration.
        QEventLoop loop;
        connect(this, &WatchedProcess::lineArrived, &loop, &QEventLoop::quit);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int WatchedProcess::linesWith(const QString &text, qint64 sinceMs, qint64 untilMs) const
{
    return int(std::count_if(m_lines.cbegin(), m_lines.cend(), [&](const Line &line) {
        // Both bounds are inclusive.
        return line.atMs >= sinceMs && line.atMs <= untilMs && line.text.contains(text);
    }));
}

void WatchedProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Standard input is closed first, then SIGTERM; after 10 s it is killed and given up to 5 s
    // more.
    m_process.closeWriteChannel();
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(5000);
}
