#include "ItemLink.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

const char *const kItemKeys[] = {
    "spu_id",       "meal_id", "item_id_num", "item_num", "default_item_id",
    "mallstItemId", "id",      "itemId",      "item_id",  "item_num_id",
};

// Both patterns must cover the whole text; the dot matches line breaks too.
// The dots before the shop names are deliberately left unescaped: any
// character there satisfies them.
const QRegularExpression &shopPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(.*)(.taobao.com|.tmall.com)(.*)")),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// "i12345678." or "da12345678." anywhere, as in an item path "i12345678.htm".
const QRegularExpression &itemPathPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(.*)(da|i)[0-9]+\\.(.*)")),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

} // namespace

namespace ItemLink {

QUrl linkUrl(const QString &text)
{
    // Qt 6 refuses leading white space that Qt 4's tolerant parser took, so
    // the URL test looks at the trimmed text.
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

bool isShopItemLink(const QString &text, const QUrl &url)
{
    if (!shopPattern().match(text).hasMatch())
        return false;
    if (itemPathPattern().match(text).hasMatch())
        return true;
    const QUrlQuery query(url);
    for (const char *key : kItemKeys) {
        if (!query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).isEmpty())
            return true;
    }
    return false;
}

} // namespace ItemLink
