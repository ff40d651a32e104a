#pragma once

#include <QString>
#include <QUrl>

// Whether a text is a link to an item page of the Taobao or Tmall shops.
namespace ItemLink {

// The copied text read as an address with a host, or an empty URL.
QUrl linkUrl(const QString &text);

// Whether the text names a shop item: the shop pattern over the whole
// text, and an item path or a non-empty item key in the URL's query.
bool isShopItemLink(const QString &text, const QUrl &url);

} // namespace ItemLink
