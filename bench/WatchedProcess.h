#pragma once

#include <QList>
#include <QObject>
#include <QProcess>

#include <limits>

// A program started by the benchmark whose output lines are kept with their
// times: the time a line names ("<what> at <ms since the epoch>", as the
// client's timing category and the baseline write them) or else the time it
// arrived. Standard output and error are read together.
class WatchedProcess : public QObject
{
    Q_OBJECT

public:
    explicit WatchedProcess(QObject *parent = nullptr);
    ~WatchedProcess() override;

    // Starts the program; false when it cannot be started.
    bool start(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment);
    qint64 pid() const { return m_process.processId(); }
    qint64 startedAtMs() const { return m_startedAtMs; }

    // The time of the first line at or after `sinceMs` that contains `text`,
    // waiting up to `timeoutMs` for it while the event loop runs; -1 if none
    // came or the program ended.
    qint64 waitForLine(const QString &text, qint64 sinceMs, int timeoutMs);

    // The lines so far from `sinceMs` up to `untilMs` that contain `text`.
    int linesWith(const QString &text, qint64 sinceMs,
                  qint64 untilMs = std::numeric_limits<qint64>::max()) const;

    void write(const QByteArray &data) { m_process.write(data); }

    // Closes standard input and asks the program to terminate (SIGTERM);
    // kills it if it has not ended 10 s later.
    void stop();

signals:
    void lineArrived();

private:
    struct Line
    {
        QString text;
        qint64 atMs;
    };

    void readLines();

    QProcess m_process;
    QByteArray m_partial;
    QList<Line> m_lines;
    qint64 m_startedAtMs = 0;
};
