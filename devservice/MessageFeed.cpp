/*
 * Builds the JSON reply to a user's message poll. The poll number, taken modulo 3, picks one of
 * three rotating sets from the parallel tables below, so consecutive polls differ. Each reply
 * lists a notify entry with a picture and the current time to the minute, then a news entry, and
 * ends with an alipay entry. When the remainder is 2, an error entry that names the user goes in
 * just before that last entry. Every link is a fixed path appended to baseUrl.
 */
#include "MessageFeed.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// The title and summary tables are indexed in parallel by the same remainder, so each must keep
// exactly three entries.
const char *const kNotifyTitles[] = {"返利到账提醒", "订单已确认收货", "本周返利周报"};
const char *const kNotifySummaries[] = {
    "您有一笔返利 ¥2.35 已到账，可在个人中心查看明细。",
    "订单“无线蓝牙耳机”已确认收货，返利将在 7 天内结算。",
    "本周您通过瑞返宝节省了 ¥12.80，继续加油！",
};
const char *const kNewsTitles[] = {"双十二返利翻倍", "新用户专享福利", "天猫超市满减活动"};
const char *const kNewsSummaries[] = {
    "12 月 12 日当天，精选商品返利比例翻倍。",
    "注册并绑定支付宝，即送 5 元返利红包。",
    "天猫超市满 199 减 30，叠加返利更划算。",
};

// The tables hold UTF-8 bytes, so they are decoded as UTF-8 to keep the Chinese text intact.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

namespace MessageFeed {

QJsonObject reply(const QString &username, int poll, const QString &baseUrl)
{
    // Polls 0 and 3 give set 0, poll 4 gives set 1, and poll 5 gives set 2, the only set that also
    // carries the error entry.
    const int n = poll % 3;
    QJsonArray list;
    list.append(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("notify")},
        {QStringLiteral("title"), text(kNotifyTitles[n])},
        {QStringLiteral("summary"), text(kNotifySummaries[n])},
        {QStringLiteral("url"), baseUrl + QStringLiteral("/client2/home.html")},
        {QStringLiteral("imageurl"), baseUrl + QStringLiteral("/static/msg/%1.png").arg(n + 1)},
        {QStringLiteral("time"),
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))},
    });
    list.append(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("news")},
        {QStringLiteral("title"), text(kNewsTitles[n])},
        {QStringLiteral("summary"), text(kNewsSummaries[n])},
        {QStringLiteral("url"), baseUrl + QStringLiteral("/client2/temai.html")},
    });
    if (n == 2) {
        list.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("error")},
            {QStringLiteral("title"),
             QStringLiteral("%1，您的支付宝账户信息有误，返利暂未发放。").arg(username)},
            {QStringLiteral("url"), baseUrl + QStringLiteral("/client2/alipay.html")},
        });
    }
    list.append(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("alipay")},
        {QStringLiteral("title"), QStringLiteral("alipay sync")},
    });
    // total is the number of entries: 4 when the error entry was added, otherwise 3.
    return QJsonObject{
        {QStringLiteral("result"), QStringLiteral("success")},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("total"), list.size()}, {QStringLiteral("list"), list}}},
    };
}

} // namespace MessageFeed
