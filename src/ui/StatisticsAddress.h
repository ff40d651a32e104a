#pragma once

#include <QList>
#include <QString>

class QNetworkInterface;

// The hardware address that the first-start statistics request reports.
namespace StatisticsAddress {

struct Interface
{
    QString hardwareAddress;
    bool loopback = false;
};

// The second interface's address, as the service expects; with fewer than
// two interfaces the first one that is not loopback and has an address;
// empty when there is none (the request is then not sent).
QString choose(const QList<Interface> &interfaces);
QString ofThisMachine();

} // namespace StatisticsAddress
