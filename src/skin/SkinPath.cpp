/*
 * Derives skin paths from the application's directory, computed afresh on every call.
 */
#include "SkinPath.h"

#include <QCoreApplication>

QString skinFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/skin");
}

QString skinFile(const QString &name)
{
    return skinFolder() + QLatin1Char('/') + name;
}
