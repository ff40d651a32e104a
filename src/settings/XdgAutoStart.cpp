/*
 * Implements auto-start on freedesktop desktops with one desktop entry file. Turning it on or off
 * rewrites the whole entry, with the enabled and hidden flags set opposite to each other. Reading
 * the state parses the same file back with a small parser that looks only at the [Desktop Entry]
 * group. The platform factory points the entry at the running executable and at rebato.png beside
 * it.
 */
#include "XdgAutoStart.h"

#include "SettingsLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Seconds GNOME waits before starting the client, so that the tray (the
// AppIndicator extension) exists when the client puts its icon there. KDE
// and LXQt are told to start it after their panel.
constexpr int kStartDelaySeconds = 5;

// Reads "key=value" lines of the [Desktop Entry] group.
QHash<QString, QString> readDesktopEntry(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    // A missing or unreadable file gives an empty map, which isEnabled reads as off.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Keys before any group or in other groups are skipped, and a repeated key keeps its last
        // value.
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Comment lines are skipped, as are lines with no '=' or with nothing before it.
        if (!inEntryGroup || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

XdgAutoStart::XdgAutoStart(const QString &entryPath, const QString &executablePath,
                           const QString &iconPath)
    : m_entryPath(entryPath)
    , m_executablePath(executablePath)
    , m_iconPath(iconPath)
{
}

QString XdgAutoStart::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/rebato.desktop");
}

QString XdgAutoStart::execValue(const QString &executablePath)
{
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the
    // value as a whole then doubles every backslash, and '%' starts a field
    // code, so a literal one is written twice.
    QString quoted;
    for (const QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // Example: /opt/x$y becomes "/opt/x\$y" after the loop and the quoting, then "/opt/x\\$y"
    // after this doubling.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // Newlines are replaced after the backslash doubling, so the backslash of \n is not doubled.
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return quoted;
}

bool XdgAutoStart::isEnabled() const
{
    const QHash<QString, QString> entry = readDesktopEntry(m_entryPath);
    // The state counts as on only with a non-empty Exec, Hidden not true and the GNOME flag not
    // false; an entry written by another tool is judged the same way.
    return !entry.value(QStringLiteral("Exec")).isEmpty()
           && entry.value(QStringLiteral("Hidden")) != QLatin1String("true")
           && entry.value(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

void XdgAutoStart::setEnabled(bool enabled)
{
    // on and off feed X-GNOME-Autostart-enabled and Hidden, which always disagree, so GNOME and
    // other desktops read the same state.
    const QString on = enabled ? QStringLiteral("true") : QStringLiteral("false");
    const QString off = enabled ? QStringLiteral("false") : QStringLiteral("true");
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=rebato\n"
                                        "Name[zh_CN]=瑞返宝\n"
                                        "Comment=Shopping rebate client\n"
                                        "Exec=%1\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=%3\n"
                                        "X-GNOME-Autostart-Delay=%4\n"
                                        "X-KDE-autostart-after=panel\n"
                                        "X-LXQt-Need-Tray=true\n"
                                        "Hidden=%5\n")
                             .arg(execValue(m_executablePath), m_iconPath, on,
                                  QString::number(kStartDelaySeconds), off);

    // mkpath creates the autostart folder when it is missing; if that fails, the open below fails
    // and is logged.
    QDir().mkpath(QFileInfo(m_entryPath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry whole.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        qCWarning(lcSettings) << "Cannot write the autostart entry" << m_entryPath
                              << file.errorString();
}

std::unique_ptr<AutoStart> createPlatformAutoStart()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    return std::make_unique<XdgAutoStart>(XdgAutoStart::defaultEntryPath(),
                                          QCoreApplication::applicationFilePath(),
                                          appDir + QStringLiteral("/rebato.png"));
}
