/*
 * Points the program at a dpkg admin folder inside the test profile and writes or removes the
 * rebato file list there.
 */
#include "DpkgDatabase.h"

#include "TestProfile.h"

#include <QDir>
#include <QFile>

namespace DpkgDatabase {

bool setRebatoList(const QByteArray &list)
{
    const QString admin = TestProfile::root() + QStringLiteral("/dpkg");
    // Set on every call, including removals, so the program never reads the system's database.
    qputenv("DPKG_ADMINDIR", QFile::encodeName(admin));
    QFile file(admin + QStringLiteral("/info/rebato.list"));
    // Already absent counts as success.
    if (list.isEmpty())
        return !file.exists() || file.remove();
    if (!QDir().mkpath(admin + QStringLiteral("/info")) || !file.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure.
    return file.write(list) == list.size();
}

} // namespace DpkgDatabase
