/*
 * Test-session helpers for a compositor brought up around the test. The command prefix comes from
 * REBATO_AS_COMPOSITOR_USER. saveScreenshot uses it with DesktopTool to run grim into a
 * per-process file in /tmp, then copies that file into the screenshot folder under a name built
 * from the subject and the desktop.
 */
#include "CompositorSession.h"

#include "DesktopTool.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace CompositorSession {

QString asCompositorUser()
{
    return qEnvironmentVariable("REBATO_AS_COMPOSITOR_USER");
}

void saveScreenshot(const QString &subject)
{
    const QString folder = qEnvironmentVariable("REBATO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // In /tmp, which the chroot shares.
    const QString shot =
        QStringLiteral("/tmp/rebato-screenshot-%1.png").arg(QCoreApplication::applicationPid());
    if (DesktopTool::run(asCompositorUser(), {QStringLiteral("grim"), shot}) == 0) {
        QString desktop = qEnvironmentVariable("REBATO_DESKTOP").toLower();
        const QString name =
            QStringLiteral("%1/%2-%3.png")
                .arg(folder, subject,
                     desktop.replace(QRegularExpression(QStringLiteral("[^a-z0-9.]+")),
                                     QStringLiteral("-")));
        // QFile::copy does not overwrite, so an older shot is removed first.
        QFile::remove(name);
        QFile::copy(shot, name);
    }
    QFile::remove(shot);
}

} // namespace CompositorSession
