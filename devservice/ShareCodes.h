#pragma once

#include <QString>

// The reference service's reading of what shop apps share instead of item
// links: short links (a host under tb.cn, a path from "/h.") and share
// passwords between currency signs ("￥AbCdEfGhIjK￥"). A few demo codes
// stand for known items or for no item at all; any other well-formed code
// stands for a made-up item of its own, always the same, so that a demo
// works with any pasted share text.
namespace ShareCodes {

struct Resolution
{
    enum Kind
    {
        NotACode, // an ordinary item link, or nothing the service reads
        Item,     // `link` is the item the code stands for
        Unknown   // a code, but no item
    };
    Kind kind = NotACode;
    QString link;
};

Resolution resolve(const QString &key);

} // namespace ShareCodes
