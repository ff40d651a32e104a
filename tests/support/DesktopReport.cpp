/*
 * Appends one tab-separated line per call to the report file, if both environment variables are
 * set.
 */
#include "DesktopReport.h"

#include <QFile>

namespace DesktopReport {

void record(const QString &fact, const QString &value, const QString &variant)
{
    const QString path = qEnvironmentVariable("REBATO_DESKTOP_REPORT");
    QString desktop = qEnvironmentVariable("REBATO_DESKTOP");
    if (path.isEmpty() || desktop.isEmpty())
        return;
    if (!variant.isEmpty())
        desktop += QStringLiteral(" (%1)").arg(variant);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        qFatal("Cannot write the desktop report %s", qPrintable(path));
    file.write(QStringList{desktop, fact, value}.join(QLatin1Char('\t')).toUtf8() + '\n');
}

} // namespace DesktopReport
