/*
 * Picks the hardware address to report: ofThisMachine() collects each interface's address and
 * loopback flag in Qt's order, and choose() applies the selection rule.
 */
#include "StatisticsAddress.h"

#include <QNetworkInterface>

namespace StatisticsAddress {

std::optional<QString> choose(const QList<Interface> &interfaces)
{
    // With three interfaces, the second one's text is returned whatever its flags.
    if (interfaces.size() >= 2)
        return interfaces.at(1).hardwareAddress;
    for (const Interface &interface : interfaces) {
        if (!interface.loopback && !interface.hardwareAddress.isEmpty())
            return interface.hardwareAddress;
    }
    // Reached with an empty list.
    return std::nullopt;
}

std::optional<QString> ofThisMachine()
{
    QList<Interface> interfaces;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        interfaces.append({interface.hardwareAddress(),
                           interface.flags().testFlag(QNetworkInterface::IsLoopBack)});
    }
    return choose(interfaces);
}

} // namespace StatisticsAddress
