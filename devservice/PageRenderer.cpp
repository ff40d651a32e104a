/*
 * Loads a template from the program's resources under :/pages/ and copies it piece by piece,
 * replacing each {{name}} placeholder with its value; an unreadable template gives an empty byte
 * array.
 */
#include "PageRenderer.h"

#include <QFile>
#include <QRegularExpression>

namespace PageRenderer {

QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray render(const QString &templateName, const Values &values)
{
    QFile file(QStringLiteral(":/pages/") + templateName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QString page = QString::fromUtf8(file.readAll());

    // Only lowercase letters and underscores form a name, so {{Name}} stays in the page untouched,
    // and a name missing from values becomes empty text. For example {{user}} with "<b>" becomes
    // &lt;b&gt;, while {{raw_user}} inserts <b> as is.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{([a-z_]+)\\}\\}"));
    QString filled;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const QString value = values.value(name);
        filled += QStringView(page).mid(last, match.capturedStart() - last);
        filled += name.startsWith(QLatin1String("raw_")) ? value : escape(value);
        last = match.capturedEnd();
    }
    filled += QStringView(page).mid(last);
    return filled.toUtf8();
}

} // namespace PageRenderer
