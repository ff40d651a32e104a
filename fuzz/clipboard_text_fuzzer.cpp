// Feeds arbitrary copied text to the clipboard recogniser's examination: the
// URL test on the trimmed text and the shop and item rules on the whole text.

#include "ClipboardParser.h"

#include <QString>
#include <QUrl>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl url = ClipboardParser::linkUrl(text);
    if (!url.isEmpty())
        ClipboardParser::isShopItemLink(text, url);
    return 0;
}
