/*
 * Judges an address by its scheme and host text alone, without a name lookup.
 */
#include "common/SecureAddress.h"

#include <QHostAddress>
#include <QUrl>

bool SecureAddress::isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopback(url.host());
}

bool SecureAddress::isLoopback(const QString &host)
{
    // A name such as "localhost" parses to a null address, so it is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
