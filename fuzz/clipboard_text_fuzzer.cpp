// Feeds arbitrary copied text to the clipboard recogniser's examination: the
// URL test on the trimmed text and the shop and item rules on the whole text,
// then the share-text rules (links inside the text, short links, passwords).

#include "ClipboardParser.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString key = ClipboardParser::recognisedKey(text);
    // Whatever is handed over comes out of the text (a password gets its signs).
    if (!key.isEmpty() && !text.contains(key) && !key.startsWith(QStringLiteral("￥")))
        __builtin_trap();
    return 0;
}
