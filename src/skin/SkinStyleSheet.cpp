#include "SkinStyleSheet.h"

#include "SkinLog.h"

#include <QFile>

QString loadSkinStyleSheet(const QString &applicationDirPath)
{
    const QString skinFolder = applicationDirPath + QStringLiteral("/skin");
    QFile file(skinFolder + QStringLiteral("/skin.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSkin) << "No skin style sheet:" << file.fileName() << file.errorString();
        return QString();
    }
    // UTF-8, so that font names and texts in the sheet may be Chinese.
    QString sheet = QString::fromUtf8(file.readAll());
    sheet.replace(QStringLiteral("$skin"), skinFolder, Qt::CaseSensitive);
    return sheet;
}
