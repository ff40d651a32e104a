#include "InstallerLauncher.h"

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

void launchInstaller(const QString &path)
{
#ifdef Q_OS_WIN
    QProcess::startDetached(path, {});
#else
    // Elsewhere the desktop decides what opens the file.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}
