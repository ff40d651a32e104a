/*
 * Converts UserData to and from a QJsonObject carried in IPC messages, with one field per member
 * under the member's own name. The float members travel as JSON doubles, and the pixmap travels as
 * base64 text of a PNG. toFields and fromFields must therefore keep the same keys and the same
 * encodings.
 */
#include "UserDataFields.h"

#include <QBuffer>

namespace UserDataFields {

namespace {

// Encodes the pixmap as PNG, then as base64, which is plain ASCII and so fits Latin-1. A null
// pixmap gives an empty string, which fromFields reads as no avatar.
QString avatarPng(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace

QJsonObject toFields(const UserData &user)
{
    // The float members are widened to double, JSON's only number type; fromFields narrows them
    // back.
    return {
        {QStringLiteral("username"), user.username},
        {QStringLiteral("userid"), user.userid},
        {QStringLiteral("bind"), user.bind},
        {QStringLiteral("alipay_id"), user.alipay_id},
        {QStringLiteral("alipay_name"), user.alipay_name},
        {QStringLiteral("jinri"), double(user.jinri)},
        {QStringLiteral("weijiesuan"), double(user.weijiesuan)},
        {QStringLiteral("gongjiesheng"), double(user.gongjiesheng)},
        {QStringLiteral("nextLevelScore"), user.nextLevelScore},
        {QStringLiteral("level"), user.level},
        {QStringLiteral("score"), user.score},
        {QStringLiteral("photo"), user.photo},
        {QStringLiteral("avatar"), avatarPng(user.pixmap)},
        {QStringLiteral("token"), user.token},
    };
}

UserData fromFields(const QJsonObject &fields)
{
    // text and number read a key as a string or as a double. The bool and int members use their
    // own QJsonValue conversions below.
    const auto text = [&fields](const char *name) {
        return fields.value(QLatin1String(name)).toString();
    };
    const auto number = [&fields](const char *name) {
        return fields.value(QLatin1String(name)).toDouble();
    };
    UserData user;
    user.username = text("username");
    user.userid = text("userid");
    user.bind = fields.value(QLatin1String("bind")).toBool();
    user.alipay_id = text("alipay_id");
    user.alipay_name = text("alipay_name");
    // The double from JSON is narrowed back to the member's float type.
    user.jinri = float(number("jinri"));
    user.weijiesuan = float(number("weijiesuan"));
    user.gongjiesheng = float(number("gongjiesheng"));
    user.nextLevelScore = fields.value(QLatin1String("nextLevelScore")).toInt();
    user.level = fields.value(QLatin1String("level")).toInt();
    user.score = fields.value(QLatin1String("score")).toInt();
    user.photo = text("photo");
    const QString avatar = text("avatar");
    // Only a non-empty avatar is decoded: first from base64 back to bytes, then loaded as PNG into
    // the pixmap.
    if (!avatar.isEmpty())
        user.pixmap.loadFromData(QByteArray::fromBase64(avatar.toLatin1()), "PNG");
    user.token = text("token");
    return user;
}

} // namespace UserDataFields
