/*
 * Turns the login reply's JSON text into a UserData. The result is built in a local copy and
 * assigned to the caller's only after every check has passed. The Alipay account fields, amounts
 * and level are read only when "bind" is true.
 */
#include "UserData.h"

#include "JsonParser.h"
#include "ServiceLog.h"

#include <QVariantMap>

bool readLoginReply(const QString &text, UserData &user)
{
    bool parsed = false;
    const QVariantMap reply = JsonParser::parse(text, parsed).toMap();
    // A parse failure fails here. So does anything but an object, since toMap gives an empty map.
    // A member count other than two fails too, so {"result":"success","data":{…},"msg":""} is
    // rejected.
    if (!parsed || reply.size() != 2)
        return false;
    const QVariantMap data = reply.value(QStringLiteral("data")).toMap();
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        qCDebug(lcService) << data.value(QStringLiteral("msg")).toString();
        return false;
    }
    // "success" without a user (no "data" object, or one without a name or
    // token) would leave the client logged in as nobody, polling messages
    // with empty credentials.
    if (data.value(QStringLiteral("username")).toString().isEmpty()
        || data.value(QStringLiteral("token")).toString().isEmpty()) {
        qCDebug(lcService) << "Login reply without a user name or token";
        return false;
    }

    UserData read;
    const auto member = [&data](const char *name) { return data.value(QLatin1String(name)); };
    read.username = member("username").toString();
    read.userid = member("userid").toString();
    read.bind = member("bind").toBool();
    // An unbound user keeps the default zeros and empty Alipay strings.
    if (read.bind) {
        read.alipay_id = member("alipay_id").toString();
        read.alipay_name = member("alipay_name").toString();
        // The parser's doubles are narrowed to float, and a missing member reads as 0.
        read.jinri = member("jinri").toFloat();
        read.weijiesuan = member("weijiesuan").toFloat();
        read.gongjiesheng = member("gongjiesheng").toFloat();
        read.nextLevelScore = member("nextLevelScore").toInt();
        read.level = member("level").toInt();
        read.score = member("score").toInt();
    }
    read.photo = member("photo").toString();
    read.token = member("token").toString();
    // This is the only write to the caller's value, so every earlier return leaves it as it was.
    user = read;
    return true;
}
