/*
 * Decides how an offered update is fetched. On Windows it is always a fixed installer name.
 * Elsewhere the choice rests on the offer URL's file name and on whether dpkg's file list for the
 * package names the running executable. The two-argument forOffer makes the choice without reading
 * dpkg's database itself.
 */
#include "UpdatePlan.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A Debian package's file name ("name_version_arch.deb"): nothing that
// could lead out of the folder it is saved in.
bool isDebianPackageName(const QString &name)
{
    // The first character must be a letter or digit, no slash is allowed and the name must end in
    // ".deb": "rebato_2.1_amd64.deb" matches, "..deb" does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.+~_-]*\\.deb$"));
    return pattern.match(name).hasMatch();
}

} // namespace

UpdatePlan UpdatePlan::forOffer(const QUrl &offer)
{
#ifdef Q_OS_WIN
    Q_UNUSED(offer)
    return UpdatePlan{Download, QStringLiteral("rebato_setup.exe")};
#else
    return forOffer(offer, runningFromDebianPackage());
#endif
}

UpdatePlan UpdatePlan::forOffer(const QUrl &offer, bool installedByDpkg)
{
    const QString name = offer.fileName();
    // The name is checked first, so an offer that is not a package opens the download page even
    // for a dpkg install.
    if (!isDebianPackageName(name))
        return UpdatePlan{OpenDownloadPage, QString()};
    if (!installedByDpkg)
        return UpdatePlan{NotFromPackage, QString()};
    return UpdatePlan{Download, name};
}

bool runningFromDebianPackage()
{
    QString admin = qEnvironmentVariable("DPKG_ADMINDIR");
    if (admin.isEmpty())
        admin = QStringLiteral("/var/lib/dpkg");
    // dpkg's list for the package holds one installed path per line.
    QFile list(admin + QStringLiteral("/info/rebato.list"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The canonical path resolves symlinks, so the program is compared by its real location.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    while (!list.atEnd()) {
        // trimmed() drops the line's newline before comparing.
        if (QString::fromUtf8(list.readLine()).trimmed() == program)
            return true;
    }
    return false;
}
