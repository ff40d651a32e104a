// Feeds arbitrary bytes to JsonParser, read both as the client reads service
// replies (one byte per character) and as UTF-8 page text, and checks that
// a failed parse gives what callers rely on.

#include "JsonParser.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &text)
{
    bool success = false;
    const QVariant value = JsonParser::parse(text, success);
    if (success)
        return;
    // A failure leaves an empty container or an invalid value behind.
    const int type = value.typeId();
    const bool empty = (type == QMetaType::QVariantMap && value.toMap().isEmpty())
                       || (type == QMetaType::QVariantList && value.toList().isEmpty())
                       || !value.isValid();
    if (!empty)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    check(QString::fromLatin1(bytes, qsizetype(size)));
    check(QString::fromUtf8(bytes, qsizetype(size)));
    return 0;
}
