/*
 * Auto-start here is the value under the current user's Run registry key, read and written through
 * QSettings' native format.
 */
#include "WindowsAutoStart.h"

#include <QCoreApplication>
#include <QSettings>

namespace {
const QString kRunKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kValueName = QStringLiteral("rebato");
} // namespace

bool WindowsAutoStart::isEnabled() const
{
    QSettings run(kRunKey, QSettings::NativeFormat);
    // A missing value and an empty one both count as off.
    return !run.value(kValueName).toString().isEmpty();
}

void WindowsAutoStart::setEnabled(bool enabled)
{
    QSettings run(kRunKey, QSettings::NativeFormat);
    if (!enabled) {
        run.setValue(kValueName, QString());
        return;
    }
    QString path = QCoreApplication::applicationFilePath();
    // Native separators and surrounding quotes keep the path usable from the Run key even when it
    // contains spaces.
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    run.setValue(kValueName, QLatin1Char('"') + path + QLatin1Char('"'));
}

std::unique_ptr<AutoStart> createPlatformAutoStart()
{
    return std::make_unique<WindowsAutoStart>();
}
