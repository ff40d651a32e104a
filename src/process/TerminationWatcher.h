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

signals:
    void terminationRequested(int signalNumber);
};
