/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly QCoreApplication::quit on Unix through a socket
 * pair. The signal handler writes the signal's number as one byte into one end. A QSocketNotifier,
 * a child of the caller's object, reads that byte in the event loop, logs it and quits. On other
 * systems quitOnTermination does nothing.
 */
#include "TerminationSignals.h"

#include "AppLog.h"

#include <QCoreApplication>
#include <QObject>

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
    const char number = char(signalNumber);
    // The result is discarded: a signal handler has no way to report a failed write.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &number, 1);
}

} // namespace

namespace TerminationSignals {

void quitOnTermination(QObject *owner)
{
    // A second call finds the pair already open and installs nothing again.
    if (signalSocket[0] != -1)
        return;
    // SOCK_CLOEXEC keeps both ends out of programs this process starts with exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0) {
        qCWarning(lcApp, "cannot watch termination signals");
        return;
    }
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char number = 0;
        if (::read(signalSocket[1], &number, 1) == 1)
            qCInfo(lcApp, "signal %d: quitting", int(number));
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts, so the rest of the program does not
    // see them fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace TerminationSignals

#else

namespace TerminationSignals {

void quitOnTermination(QObject *) {}

} // namespace TerminationSignals

#endif
