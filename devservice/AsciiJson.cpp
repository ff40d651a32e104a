#include "AsciiJson.h"

#include <QJsonDocument>

QByteArray asciiJson(const QJsonObject &object)
{
    // Outside strings JSON is ASCII, so escaping every non-ASCII UTF-16 unit
    // (surrogates included) gives the same document.
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else
            bytes += QByteArray("\\u") + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return bytes;
}
