/*
 * Converts a UserData to message fields and back again, once through an encoded frame and a
 * reader, and compares every member, including the avatar's pixels. A default user must come back
 * as a default user, and fields of the wrong type must read as defaults while valid ones are still
 * read.
 */
#include "IpcFrame.h"
#include "TestProfile.h"
#include "UserDataFields.h"

#include <QPainter>
#include <QtTest>

namespace {

UserData boundUser()
{
    // Every member gets a non-default value, so a member lost in conversion shows up in
    // compareUsers.
    UserData user;
    user.username = QStringLiteral("张小宝");
    user.userid = QStringLiteral("10001");
    user.bind = true;
    user.alipay_id = QStringLiteral("demo@example.com");
    user.alipay_name = QStringLiteral("张小宝");
    user.jinri = 3.6f;
    user.weijiesuan = 12.25f;
    user.gongjiesheng = 356.8f;
    user.nextLevelScore = 500;
    user.level = 3;
    user.score = 420;
    user.photo = QStringLiteral("https://127.0.0.1:8443/static/avatar/demo.png");
    user.token = QStringLiteral("45c05201858c32074d96575979e5859f");
    QPixmap avatar(24, 24);
    avatar.fill(Qt::transparent);
    // The painter is ended before the pixmap is copied, so the painting is complete; the
    // transparent background means alpha must survive the conversion too.
    QPainter painter(&avatar);
    painter.fillRect(4, 4, 16, 16, QColor(255, 102, 0));
    painter.end();
    user.pixmap = avatar;
    return user;
}

void compareUsers(const UserData &actual, const UserData &expected)
{
    QCOMPARE(actual.username, expected.username);
    QCOMPARE(actual.userid, expected.userid);
    QCOMPARE(actual.bind, expected.bind);
    QCOMPARE(actual.alipay_id, expected.alipay_id);
    QCOMPARE(actual.alipay_name, expected.alipay_name);
    // QCOMPARE on floats is fuzzy, so values that pass through JSON numbers still compare equal.
    QCOMPARE(actual.jinri, expected.jinri);
    QCOMPARE(actual.weijiesuan, expected.weijiesuan);
    QCOMPARE(actual.gongjiesheng, expected.gongjiesheng);
    QCOMPARE(actual.nextLevelScore, expected.nextLevelScore);
    QCOMPARE(actual.level, expected.level);
    QCOMPARE(actual.score, expected.score);
    QCOMPARE(actual.photo, expected.photo);
    QCOMPARE(actual.token, expected.token);
    // Null states are compared first; pixels are compared only when an avatar is expected.
    QCOMPARE(actual.pixmap.isNull(), expected.pixmap.isNull());
    if (!expected.pixmap.isNull())
        QCOMPARE(actual.pixmap.toImage(), expected.pixmap.toImage());
}

} // namespace

// The user as the web side receives it: the same user, token and avatar,
// through the message format.
class TestUserDataFields : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void sameUserOnTheOtherSide();
    void loggedOutUser();
    void damagedFieldsReadAsDefaults();
};

void TestUserDataFields::sameUserOnTheOtherSide()
{
    const UserData user = boundUser();
    const IpcMessage message{QStringLiteral("user"), UserDataFields::toFields(user)};
    IpcFrame::Reader reader;
    // The fields pass through encode and a reader exactly as the other side would receive them.
    const QList<IpcMessage> received = reader.feed(IpcFrame::encode(message));
    QCOMPARE(received.size(), 1);
    compareUsers(UserDataFields::fromFields(received.first().fields), user);
}

void TestUserDataFields::loggedOutUser()
{
    // A default user converts to default values, including a null pixmap.
    const UserData read = UserDataFields::fromFields(UserDataFields::toFields(UserData()));
    compareUsers(read, UserData());
    QVERIFY(read.username.isEmpty()); // logged out stays logged out
}

void TestUserDataFields::damagedFieldsReadAsDefaults()
{
    // Each entry except token has the wrong type for its member.
    const QJsonObject fields{
        {QStringLiteral("username"), 42},
        {QStringLiteral("level"), QStringLiteral("three")},
        {QStringLiteral("bind"), QStringLiteral("yes")},
        {QStringLiteral("avatar"), QStringLiteral("not a picture")},
        {QStringLiteral("token"), QStringLiteral("t0k")},
    };
    const UserData read = UserDataFields::fromFields(fields);
    QCOMPARE(read.username, QString());
    QCOMPARE(read.level, 0);
    QCOMPARE(read.bind, false);
    QVERIFY(read.pixmap.isNull());
    // The valid token is still read while the damaged entries fall back to defaults.
    QCOMPARE(read.token, QStringLiteral("t0k"));
}

QTEST_MAIN(TestUserDataFields)
#include "tst_userdatafields.moc"
