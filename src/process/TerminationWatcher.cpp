/*
 * On Unix, turns SIGTERM, SIGINT and SIGHUP into a Qt signal. A handler writes each signal's
 * number into one end of a socket pair. A QSocketNotifier on the other end reads it in the event
 * loop and emits terminationRequested. catchSignalsNow may install the handlers early, and the
 * first watcher then attaches to the same pair. On other systems both members do nothing.
 */
#include "TerminationWatcher.h"

#include "ProcessLog.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only do async-signal-safe things: it writes the
// signal's number into a socket that the event loop watches.
int signalSocket[2] = {-1, -1};

void writeSignal(int signalNumber)
{
    // The three signal numbers caught here fit in one byte.
    const char number = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &number, 1);
}

bool catchSignals()
{
    // The pair's existence marks the handlers as installed, so a second call installs nothing
    // again.
    if (signalSocket[0] != -1)
        return true;
    // SOCK_CLOEXEC keeps the pair out of programs this process executes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
    return true;
}

// Set by the first watcher that is built; any later one only warns.
bool watched = false;

} // namespace

void TerminationWatcher::catchSignalsNow()
{
    if (!catchSignals())
        qCWarning(lcProcess, "cannot catch termination signals");
}

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
    if (watched || !catchSignals()) {
        qCWarning(lcProcess, "cannot watch termination signals");
        return;
    }
    watched = true;
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        if (::read(signalSocket[1], &number, 1) != 1)
            return;
        qCInfo(lcProcess, "signal %d: quitting", int(number));
        emit terminationRequested(number);
    });
}

#else

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
}

void TerminationWatcher::catchSignalsNow() {}

#endif
