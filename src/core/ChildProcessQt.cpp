/*
 * Runs the child as a QProcess on systems where processes cannot be spawned early or watched by
 * pid. spawn() and adopt() always fail here, so callers must use start(). QProcess's finished and
 * start errors are mapped onto this class's signals.
 */
#include "ChildProcess.h"

#include <QProcess>

// Where processes cannot be started before the application object (or
// watched by their id), the child is a QProcess started as usual.
struct ChildProcess::Private
{
    QProcess process;
};

ChildProcess::ChildProcess(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // Forwarded channels send the child's output to the core's own streams, like the inherited
    // streams of the POSIX version.
    d->process.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&d->process, &QProcess::finished, this, &ChildProcess::finished);
    // Only a start failure is reported here. A crash shows up through finished() and crashed().
    connect(&d->process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit failedToStart(QStringLiteral("cannot run %1: %2")
                                   .arg(d->process.program(), d->process.errorString()));
    });
}

ChildProcess::~ChildProcess()
{
    if (isRunning()) {
        kill();
        waitForFinished(5000);
    }
}

qint64 ChildProcess::spawn(const QString &, const QStringList &, QString *error)
{
    if (error)
        *error = QStringLiteral("not before the application object on this system");
    return -1;
}

bool ChildProcess::adopt(qint64)
{
    return false;
}

void ChildProcess::start(const QString &program, const QStringList &arguments)
{
    d->process.start(program, arguments);
}

bool ChildProcess::isRunning() const
{
    return d->process.state() != QProcess::NotRunning;
}

qint64 ChildProcess::processId() const
{
    return d->process.processId();
}

int ChildProcess::exitCode() const
{
    return d->process.exitCode();
}

bool ChildProcess::crashed() const
{
    return d->process.exitStatus() == QProcess::CrashExit;
}

void ChildProcess::terminate()
{
    d->process.terminate();
}

void ChildProcess::kill()
{
    d->process.kill();
}

bool ChildProcess::waitForFinished(int timeoutMs)
{
    // With no child running this counts as finished, as in the POSIX version.
    return !isRunning() || d->process.waitForFinished(timeoutMs);
}
