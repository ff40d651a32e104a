/*
 * Decodes a reply as UTF-8, cut at its first zero byte and stripped of one leading byte-order
 * mark.
 */
#include "ReplyText.h"

QString replyText(const QByteArray &body)
{
    QByteArrayView text(body);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text = text.first(zero);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return QString::fromUtf8(text);
}
