/*
 * Turns pasted share text into an item link. resolve trims the key and extracts a code with
 * codeOf; without one the result is NotACode. A code listed in demoCodes maps to its link, or to
 * Unknown when that link is empty. Any other code gets a made-up item link from madeUpLink, the
 * same one each time.
 */
#include "ShareCodes.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

namespace {

// The code of a short link ("h.Ab3dEf6") or of a password ("AbCdEfGhIjK").
QString codeOf(const QString &key)
{
    const QUrl url(key, QUrl::StrictMode);
    // Strict parsing rejects malformed text. The host must end in ".tb.cn", ignoring case, so a
    // bare "tb.cn" host does not count. The code is the path without its leading slash.
    if (url.isValid() && url.host().toLower().endsWith(QLatin1String(".tb.cn"))
        && url.path().startsWith(QLatin1String("/h.")))
        return url.path().mid(1);
    // Anchored, so the whole key must be one currency sign, then 10 to 12 letters or digits, then
    // another currency sign; only the inner characters are returned.
    static const QRegularExpression password(
        QRegularExpression::anchoredPattern(QStringLiteral("\\p{Sc}([A-Za-z0-9]{10,12})\\p{Sc}")));
    const QRegularExpressionMatch match = password.match(key);
    return match.hasMatch() ? match.captured(1) : QString();
}

const QHash<QString, QString> &demoCodes()
{
    // An empty link: the service knows the code stands for no item.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("h.Ab3dEf6hIj9kLmN"),
         QStringLiteral("https://item.taobao.com/item.htm?id=623174277353")},
        {QStringLiteral("h.3XYA5IW"),
         QStringLiteral("https://detail.tmall.com/item.htm?id=600123456789")},
        {QStringLiteral("h.UeCfZSl"),
         QStringLiteral("https://item.taobao.com/item.htm?id=520813250866")},
        {QStringLiteral("AbCdEfGhIjK"),
         QStringLiteral("https://detail.tmall.com/item.htm?id=600123456789")},
        {QStringLiteral("h.NoSuchItem"), QString()},
        {QStringLiteral("NoSuchItem00"), QString()},
    };
    return codes;
}

// A made-up item number of twelve digits, the same for the same code.
QString madeUpLink(const QString &code)
{
    const QByteArray digest = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha1);
    // The first eight digest bytes, read big-endian, give a 64-bit number. Its remainder modulo
    // 10^11 is padded to 11 digits behind a leading 6, giving twelve digits; for example,
    // remainder 42 gives id 600000000042.
    const quint64 seed = qFromBigEndian<quint64>(digest.constData());
    return QStringLiteral("https://item.taobao.com/item.htm?id=6%1")
        .arg(seed % 100000000000ULL, 11, 10, QLatin1Char('0'));
}

} // namespace

namespace ShareCodes {

Resolution resolve(const QString &key)
{
    const QString code = codeOf(key.trimmed());
    if (code.isEmpty())
        return {};
    const auto known = demoCodes().constFind(code);
    if (known == demoCodes().constEnd())
        return {Resolution::Item, madeUpLink(code)};
    if (known->isEmpty())
        return {Resolution::Unknown, QString()};
    return {Resolution::Item, *known};
}

} // namespace ShareCodes
