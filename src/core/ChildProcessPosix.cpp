/*
 * Watches a child process by its pid on POSIX. It uses a pidfd with a QSocketNotifier when
 * openPidFd gives one, and otherwise a 50 ms timer. Both watchers call waitForFinished(0), which
 * reaps the child with waitpid, records its exit code or signal, deletes the watchers and emits
 * finished(). spawn() uses posix_spawn with the parent's environment and no file actions, so the
 * child inherits the core's standard streams. start() is spawn() followed by adopt().
 */
#include "ChildProcess.h"

#include "PidFd.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QVarLengthArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child gets the core's environment.
extern char **environ;

namespace {

constexpr int kPollMs = 50;

} // namespace

struct ChildProcess::Private
{
    // A pid above 0 means a child is being watched. It returns to -1 once the child is reaped.
    pid_t pid = -1;
    int pidFd = -1;
    QSocketNotifier *notifier = nullptr;
    QTimer *poll = nullptr; // without a pidfd
    int exitCode = 0;
    bool crashed = false;
};

ChildProcess::ChildProcess(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

ChildProcess::~ChildProcess()
{
    if (isRunning()) {
        kill();
        waitForFinished(5000);
    }
}

qint64 ChildProcess::spawn(const QString &program, const QStringList &arguments, QString *error)
{
    // These byte arrays own the strings argv points into, so they must live until posix_spawn
    // returns. The program is both the path and argv[0]. posix_spawn does not search PATH.
    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded << argument.toLocal8Bit();
    QVarLengthArray<char *, 16> argv;
    for (QByteArray &argument : encoded)
        argv.append(argument.data());
    argv.append(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, so strerror takes that
    // returned value.
    const int failure =
        ::posix_spawn(&pid, encoded.first().constData(), nullptr, nullptr, argv.data(), environ);
    if (failure != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failure));
        return -1;
    }
    return pid;
}

bool ChildProcess::adopt(qint64 pid)
{
    // Refused while a child is watched, so a second set of watchers is never attached.
    if (pid <= 0 || isRunning())
        return false;
    d->pid = pid_t(pid);
    d->exitCode = 0;
    d->crashed = false;
    d->pidFd = openPidFd(d->pid);
    if (d->pidFd >= 0) {
        d->notifier = new QSocketNotifier(d->pidFd, QSocketNotifier::Read, this);
        connect(d->notifier, &QSocketNotifier::activated, this, [this] { waitForFinished(0); });
    } else {
        d->poll = new QTimer(this);
        connect(d->poll, &QTimer::timeout, this, [this] { waitForFinished(0); });
        d->poll->start(kPollMs);
    }
    return true;
}

void ChildProcess::start(const QString &program, const QStringList &arguments)
{
    QString error;
    const qint64 pid = spawn(program, arguments, &error);
    if (pid < 0) {
        emit failedToStart(QStringLiteral("cannot run %1: %2").arg(program, error));
        return;
    }
    adopt(pid);
}

bool ChildProcess::isRunning() const
{
    return d->pid > 0;
}

qint64 ChildProcess::processId() const
{
    return d->pid;
}

int ChildProcess::exitCode() const
{
    return d->exitCode;
}

bool ChildProcess::crashed() const
{
    return d->crashed;
}

void ChildProcess::terminate()
{
    if (isRunning())
        ::kill(d->pid, SIGTERM);
}

void ChildProcess::kill()
{
    if (isRunning())
        ::kill(d->pid, SIGKILL);
}

bool ChildProcess::waitForFinished(int timeoutMs)
{
    if (!isRunning())
        return true;
    if (timeoutMs > 0) {
        if (d->pidFd >= 0) {
            // This only waits until the pidfd becomes readable or the time runs out. The waitpid
            // below decides whether the child has ended.
            pollfd ready{d->pidFd, POLLIN, 0};
            ::poll(&ready, 1, timeoutMs);
        } else {
            // WNOWAIT checks for the exit without reaping the child, every 10 ms. A 5000 ms
            // timeout allows at most 500 checks, and an error also ends the wait.
            for (int waited = 0; waited < timeoutMs; waited += 10) {
                siginfo_t info{};
                if (::waitid(P_PID, id_t(d->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0
                    || info.si_pid != 0)
                    break;
                ::usleep(10000);
            }
        }
    }
    int status = 0;
    pid_t ended = -1;
    // Retried when a signal interrupts the call.
    do
        ended = ::waitpid(d->pid, &status, WNOHANG);
    while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return false;
    d->crashed = ended > 0 && WIFSIGNALED(status);
    // If waitpid fails, for example because the child was already reaped, exitCode is -1 and
    // crashed is false.
    d->exitCode = ended < 0 ? -1 : d->crashed ? WTERMSIG(status) : WEXITSTATUS(status);
    d->pid = -1;
    // The watchers go before the pidfd is closed, so no notifier is left on a closed descriptor.
    delete std::exchange(d->notifier, nullptr);
    delete std::exchange(d->poll, nullptr);
    if (d->pidFd >= 0)
        ::close(std::exchange(d->pidFd, -1));
    // Emitted once per child, because the pid was reset above and later calls return at the first
    // check.
    emit finished();
    return true;
}
