#pragma once

#include <QList>
#include <QString>

// The reference service's goods: what it says about an item link, today's
// deals and the partner shops. Derived from the link, so that the same link
// always gives the same answer.
namespace Catalog {

struct ItemEstimate
{
    QString title;
    QString shop; // "淘宝" or "天猫"
    double price = 0;
    double rate = 0; // percent
    double rebate = 0;
};

ItemEstimate estimate(const QString &link);

struct Deal
{
    QString name;
    double price;
    double rate;
    QString link;
};
QList<Deal> deals();

struct Shop
{
    QString name;
    double rate;
    QString address;
};
QList<Shop> shops();

} // namespace Catalog
