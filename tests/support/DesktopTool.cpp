/*
 * Runs an external program synchronously with a shared 10 s limit: output() returns its trimmed
 * standard output, and run() returns its exit code.
 */
#include "DesktopTool.h"

#include <QProcess>

namespace DesktopTool {

namespace {

constexpr int kToolMs = 10000;

} // namespace

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(kToolMs);
    // On a timeout this still returns whatever output was produced by then.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

int run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kToolMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    // A crash gives -1, so callers cannot mistake it for a real exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace DesktopTool
