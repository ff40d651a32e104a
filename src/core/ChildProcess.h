#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

// One child process of the core, inheriting its output. It can be spawned
// before the application object exists (spawn(), where the system allows:
// the web side starts while the core still sets itself up) and watched
// from then on (adopt()), or started as usual (start()). A POSIX
// implementation (posix_spawn, pidfd) and a plain-Qt one over QProcess,
// which cannot spawn early.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    explicit ChildProcess(QObject *parent = nullptr);
    ~ChildProcess() override;

    // Starts the program without an application object. Its process id,
    // or -1 (with `error` set) when it cannot run or the platform cannot
    // start a process this early.
    static qint64 spawn(const QString &program, const QStringList &arguments, QString *error);

    // Watches a child spawned by spawn(); false where that cannot be done.
    bool adopt(qint64 pid);
    // Starts the program; failedToStart() when it cannot run.
    void start(const QString &program, const QStringList &arguments);

    bool isRunning() const;
    qint64 processId() const;
    // Of the last child that ended: its exit code, or the signal that
    // ended it when it crashed.
    int exitCode() const;
    bool crashed() const;

    void terminate();
    void kill();
    // Waits at most `timeoutMs` for the child to end; true once it has
    // (finished() has then been emitted).
    bool waitForFinished(int timeoutMs);

signals:
    void finished();
    void failedToStart(const QString &why);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
