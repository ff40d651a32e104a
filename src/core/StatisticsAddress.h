#pragma once

#include <QList>
#include <QString>

#include <optional>

// The hardware address that the first-start statistics request reports.
namespace StatisticsAddress {

struct Interface
{
    QString hardwareAddress;
    bool loopback = false;
};

// The second interface's address text as it is (empty or not), as the
// service expects; with fewer than two interfaces the first one that is not
// loopback and has an address; none when there is no such interface (the
// request then waits for a later start).
std::optional<QString> choose(const QList<Interface> &interfaces);
std::optional<QString> ofThisMachine();

} // namespace StatisticsAddress
