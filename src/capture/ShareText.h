#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// What the shop apps' "share" texts carry, for a copied text that is not
// itself an item link: an item link inside other text, an item page on one
// of the marketplace group's other hosts, a short link of the shop apps, or
// a share password. The rebate service turns short links and passwords into
// items; the client only recognises and hands them over.
class ShareText
{
public:
    // What to hand to the service for the text, or an empty string: the
    // first item link or short link inside it, cut out; else a share
    // password as "￥<password>￥". Nothing for texts labelled as shares of
    // the second-hand market.
    static QString itemKey(const QString &text);

private:
    // An item page of the group's other shops (Tmall Global, the pharmacy,
    // the travel shop, the path form of world.taobao.com).
    static bool isOtherItemPage(const QUrl &url);
    // A short link of the shop apps: a host under tb.cn, a path from "/h.".
    static bool isShortLink(const QUrl &url);
    // A share password of the text (without its signs), or empty.
    static QString sharePassword(QStringView text);
};
