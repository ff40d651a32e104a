#pragma once

#include <QUrl>

// Addresses that the client hands to the desktop's default browser: only
// web addresses (http or https, with a host), so that a page or a service
// reply cannot reach local files or other programs' URL handlers through
// the client.
namespace WebAddress {

bool isOpenable(const QUrl &url);

} // namespace WebAddress
