/*
 * Invents goods for the reference service from the text of an item link, so repeated queries about
 * one link get one answer. estimate hashes the link's item number, or the whole link when it has
 * none, into a seed whose bit ranges pick the title, price and rebate rate. deals builds eight
 * fixed item links and runs each through estimate, while shops returns a fixed list.
 */
#include "Catalog.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtEndian>

namespace {

const char *const kItemNames[] = {
    "无线蓝牙耳机 主动降噪 长续航", "纯棉短袖T恤 男女同款 宽松百搭", "不锈钢保温杯 500ml 大容量",
    "智能手环 心率血氧监测 防水",   "家用空气炸锅 4.5L 无油低脂",    "儿童益智积木 大颗粒 拼装玩具",
    "机械键盘 青轴 RGB背光",        "护肤套装 补水保湿 礼盒装",      "跑步鞋 轻便透气 减震运动鞋",
    "双肩背包 大容量 商务通勤",     "电动牙刷 声波 充电式",          "四件套 全棉 简约北欧风",
};

// The first eight bytes of the SHA-1 digest, read big-endian, give the same seed on every run and
// platform.
quint64 seedOf(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<quint64>(digest.constData());
}

double roundCents(double value)
{
    // 3.456 becomes 345.6, rounds to 346 and returns 3.46.
    return qRound64(value * 100) / 100.0;
}

} // namespace

namespace Catalog {

ItemEstimate estimate(const QString &link)
{
    // The item number, where the link names one, decides the item.
    static const QRegularExpression idPattern(
        QStringLiteral("(?:[?&](?:id|itemId|item_id)=|/i)(\\d+)"));
    const QRegularExpressionMatch id = idPattern.match(link);
    const quint64 seed = seedOf(id.hasMatch() ? id.captured(1) : link);

    ItemEstimate item;
    // The seed modulo the twelve names picks the title.
    item.title = QString::fromUtf8(kItemNames[seed % std::size(kItemNames)]);
    item.shop =
        link.contains(QLatin1String("tmall.com")) ? QStringLiteral("天猫") : QStringLiteral("淘宝");
    // (seed >> 8) % 48000 is 0 to 47999, so prices run from 19.90 to 499.89.
    item.price = roundCents(19.9 + double((seed >> 8) % 48000) / 100.0);
    // 2 to 20 halved: rates from 1.0 to 10.0 percent in steps of 0.5.
    item.rate = double(2 + (seed >> 24) % 19) / 2.0;
    // A price of 100.00 at a rate of 5 gives a rebate of 5.00.
    item.rebate = roundCents(item.price * item.rate / 100.0);
    return item;
}

QList<Deal> deals()
{
    QList<Deal> list;
    for (int i = 0; i < 8; ++i) {
        // "6" is followed by the number, so the ids are 641327, 649246 and so on, 7919 apart.
        const QString link =
            QStringLiteral("https://item.taobao.com/item.htm?id=6%1").arg(41327 + i * 7919);
        const ItemEstimate item = estimate(link);
        list.append({item.title, item.price, item.rate, link});
    }
    return list;
}

QList<Shop> shops()
{
    return {{QStringLiteral("天猫超市"), 5.5, QStringLiteral("https://chaoshi.tmall.com/")},
            {QStringLiteral("淘宝特价版"), 8.0, QStringLiteral("https://tejia.taobao.com/")},
            {QStringLiteral("天猫国际"), 6.0, QStringLiteral("https://www.tmall.hk/")},
            {QStringLiteral("聚划算"), 7.5, QStringLiteral("https://ju.taobao.com/")},
            {QStringLiteral("飞猪旅行"), 4.0, QStringLiteral("https://www.fliggy.com/")},
            {QStringLiteral("淘宝心选"), 9.0, QStringLiteral("https://xinxuan.taobao.com/")},
            {QStringLiteral("天猫电器城"), 3.5, QStringLiteral("https://3c.tmall.com/")},
            {QStringLiteral("淘宝买菜"), 6.5, QStringLiteral("https://maicai.taobao.com/")}};
}

} // namespace Catalog
