#pragma once

#include <QObject>

// Reports when the system asks the program to stop (SIGTERM at logout or
// shutdown, SIGINT, SIGHUP), so that it can quit as its own "quit" command
// does: windows, settings and the one-instance marker are cleaned up.
// Reports nothing where these signals do not exist. One watcher per process.
class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject *parent = nullptr);

    // Catches the signals from now on, before the application object and
    // the watcher exist: one that comes meanwhile is reported once the
    // watcher's event loop runs, rather than ending the program on the
    // spot.
    static void catchSignalsNow();

signals:
    void terminationRequested(int signalNumber);
};
