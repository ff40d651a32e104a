#include "ShareText.h"

#include "ItemLink.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

constexpr qsizetype kShortestPassword = 10;
constexpr qsizetype kLongestPassword = 12;
// Characters between a password and a share code, at the most.
constexpr qsizetype kShareCodeReach = 3;

// The brackets and punctuation that surround links in share texts.
bool endsLink(QChar c)
{
    if (c.unicode() < 0x80)
        return c.isSpace();
    static const QString enders = QStringLiteral("，。；「」【】（）");
    return c.isSpace() || enders.contains(c);
}

bool isAsciiAlnum(char16_t u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiAlnum(c.unicode());
}

bool isEmoji(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF)
           || (c >= 0x2B00 && c <= 0x2BFF);
}

// The character before `at`, as a code point (surrogate pairs joined), and
// skipping an emoji's variation selector; 0 at the start.
char32_t codePointBefore(QStringView text, qsizetype at)
{
    if (at > 0 && text[at - 1] == QChar(0xFE0F))
        --at;
    if (at <= 0)
        return 0;
    const QChar last = text[at - 1];
    if (last.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], last);
    return last.unicode();
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[at + 1]);
    return first.unicode();
}

// A currency sign (￥ ¥ € ₤ $ and their kin) or an emoji.
bool marksPassword(char32_t c)
{
    if (c < 0x80)
        return c == '$';
    return QChar::category(c) == QChar::Symbol_Currency || isEmoji(c);
}

// Two capital letters and three or four digits, as a whole run.
bool isShareCode(QStringView run)
{
    if (run.size() != 5 && run.size() != 6)
        return false;
    for (qsizetype i = 0; i < run.size(); ++i) {
        const char16_t u = run[i].unicode();
        const bool ok = i < 2 ? (u >= 'A' && u <= 'Z') : (u >= '0' && u <= '9');
        if (!ok)
            return false;
    }
    return true;
}

bool containsShareCode(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isAsciiAlnum(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && isAsciiAlnum(text[at]))
            ++at;
        if (isShareCode(text.mid(start, at - start)))
            return true;
    }
    return false;
}

// Whether a share code stands within reach before `start` or after `end`,
// with nothing but signs and spaces between.
bool shareCodeNear(QStringView text, qsizetype start, qsizetype end)
{
    // After: skip the gap, then read a run.
    qsizetype at = end;
    while (at < text.size() && at - end < kShareCodeReach && !isAsciiAlnum(text[at])
           && !text[at].isLetterOrNumber())
        ++at;
    qsizetype runEnd = at;
    while (runEnd < text.size() && isAsciiAlnum(text[runEnd]))
        ++runEnd;
    if (at > end && isShareCode(text.mid(at, runEnd - at)))
        return true;
    // Before.
    at = start;
    while (at > 0 && start - at < kShareCodeReach && !isAsciiAlnum(text[at - 1])
           && !text[at - 1].isLetterOrNumber())
        --at;
    qsizetype runStart = at;
    while (runStart > 0 && isAsciiAlnum(text[runStart - 1]))
        --runStart;
    return at < start && isShareCode(text.mid(runStart, at - runStart));
}

// Where the next "http://" or "https://" (in any case) starts, or -1. It
// looks for "://" and then at the scheme before it, so that the text is read
// once however many addresses it holds.
qsizetype findScheme(QStringView text, qsizetype from)
{
    for (qsizetype colon = text.indexOf(u"://", from); colon >= 0;
         colon = text.indexOf(u"://", colon + 3)) {
        if (colon >= from + 5 && text.mid(colon - 5, 5).compare(u"https", Qt::CaseInsensitive) == 0)
            return colon - 5;
        if (colon >= from + 4 && text.mid(colon - 4, 4).compare(u"http", Qt::CaseInsensitive) == 0)
            return colon - 4;
    }
    return -1;
}

// The link that starts at `from`, ended where share texts end links.
QStringView linkViewAt(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !endsLink(text[end]))
        ++end;
    QStringView link = text.mid(from, end - from);
    const qsizetype markdown = link.indexOf(u"](");
    if (markdown >= 0)
        link = link.left(markdown);
    static const QString trailing = QStringLiteral(".,;:!?'\")]}>");
    if (!link.isEmpty() && trailing.contains(link.back()))
        link.chop(1);
    return link;
}

// A cheap look before the address is parsed: every link the rules accept
// names one of these (the shop apps write host names in lower case), and
// most links in a long text name none. One pass over the link.
bool mayBeShopLink(QStringView link)
{
    static const QStringView names[] = {u"taobao.com", u"tmall.", u"liangxinyao.com", u"fliggy.com",
                                        u"tb.cn"};
    for (qsizetype at = 0; at < link.size(); ++at) {
        const char16_t c = link[at].unicode();
        if (c != u't' && c != u'l' && c != u'f')
            continue;
        const QStringView rest = link.mid(at);
        for (QStringView name : names) {
            if (rest.startsWith(name))
                return true;
        }
    }
    return false;
}

} // namespace

QString ShareText::itemKey(const QString &text)
{
    // The second-hand market's shares are not shop items.
    if (text.contains(QStringLiteral("【闲鱼】")))
        return QString();

    const QStringView view(text);
    for (qsizetype at = findScheme(view, 0); at >= 0; at = findScheme(view, at + 4)) {
        const QStringView candidate = linkViewAt(view, at);
        if (!mayBeShopLink(candidate))
            continue;
        const QString link = candidate.toString();
        const QUrl url = ItemLink::linkUrl(link);
        if (url.isEmpty())
            continue;
        if (ItemLink::isShopItemLink(link, url) || isOtherItemPage(url) || isShortLink(url))
            return link;
    }
    // No link to hand over, so no short link either.
    const QString password = sharePassword(view);
    return password.isEmpty() ? QString() : QStringLiteral("￥%1￥").arg(password);
}

bool ShareText::isOtherItemPage(const QUrl &url)
{
    const QString host = url.host().toLower();
    const QString path = url.path();
    if (host == QLatin1String("world.taobao.com")) {
        static const QRegularExpression itemPath(
            QRegularExpression::anchoredPattern(QStringLiteral("/item/[0-9]+\\.htm")));
        return itemPath.match(path).hasMatch();
    }
    const bool itemPage =
        (host == QLatin1String("detail.tmall.hk") && path == QLatin1String("/hk/item.htm"))
        || ((host == QLatin1String("detail.liangxinyao.com")
             || host == QLatin1String("traveldetail.fliggy.com"))
            && path == QLatin1String("/item.htm"));
    return itemPage && !QUrlQuery(url).queryItemValue(QStringLiteral("id")).isEmpty();
}

bool ShareText::isShortLink(const QUrl &url)
{
    return url.host().toLower().endsWith(QLatin1String(".tb.cn"))
           && url.path().startsWith(QLatin1String("/h."));
}

QString ShareText::sharePassword(QStringView text)
{
    const char16_t *const chars = text.utf16();
    const qsizetype size = text.size();
    int anyShareCode = -1; // not looked for yet
    qsizetype at = 0;
    while (at < size) {
        if (!isAsciiAlnum(chars[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        bool letters = false;
        while (at < size && isAsciiAlnum(chars[at])) {
            letters = letters || chars[at] >= u'A';
            ++at;
        }
        const qsizetype length = at - start;
        if (!letters || length < kShortestPassword || length > kLongestPassword)
            continue;
        if (marksPassword(codePointBefore(text, start)) || marksPassword(codePointAt(text, at)))
            return text.mid(start, length).toString();
        // Most texts have no share code at all: they are searched for one
        // once, not around every word.
        if (anyShareCode < 0)
            anyShareCode = containsShareCode(text) ? 1 : 0;
        if (anyShareCode && shareCodeNear(text, start, at))
            return text.mid(start, length).toString();
    }
    return QString();
}
