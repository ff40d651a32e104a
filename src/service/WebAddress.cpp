/*
 * Accepts a URL only when it is valid, has a host, and has the scheme "http" or "https".
 */
#include "WebAddress.h"

namespace WebAddress {

bool isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace WebAddress
