#include "InstanceNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace InstanceNames {

QString runtimeFolder()
{
    // Qt falls back to a folder under TMPDIR when $XDG_RUNTIME_DIR is not
    // set; the user's own folder is taken whenever there is one.
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

#ifdef Q_OS_WIN

// Named pipes live in the session's namespace; the user name keeps two
// users of one session apart.
static QString scopedKey(const QString &uniqueKey)
{
    return uniqueKey + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
}

QString serverName(const QString &uniqueKey)
{
    return scopedKey(uniqueKey);
}

#else

// On Unix a local server name without a slash would land in /tmp, shared by
// all users; a full path in the user's runtime folder keeps it private.
QString serverName(const QString &uniqueKey)
{
    return runtimeFolder() + QLatin1Char('/') + uniqueKey;
}

#endif

QString instanceLockPath(const QString &uniqueKey)
{
    return runtimeFolder() + QLatin1Char('/') + uniqueKey + QLatin1String(".lock");
}

} // namespace InstanceNames
