#include "ServiceHost.h"
#include "ServicePaths.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "UserData.h"
#include "WebService.h"

#include <QtTest>

namespace {

QString describe(const UserData &user)
{
    return QStringList{user.username,
                       user.userid,
                       user.bind ? QStringLiteral("bound") : QStringLiteral("unbound"),
                       user.alipay_id,
                       user.alipay_name,
                       QString::number(user.jinri),
                       QString::number(user.weijiesuan),
                       QString::number(user.gongjiesheng),
                       QString::number(user.nextLevelScore),
                       QString::number(user.level),
                       QString::number(user.score),
                       user.photo,
                       user.token}
        .join(QLatin1Char('|'));
}

UserData previousUser()
{
    UserData user;
    user.username = QStringLiteral("previous");
    return user;
}

} // namespace

class TestEndpoints : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void loginReply_data();
    void loginReply();
    void serviceMessageGoesToDebugOutput();
    void hostFromEnvironment();
    void requestAddresses_data();
    void requestAddresses();
    void messageParametersAreNotTakenForPlaceholders();
};

void TestEndpoints::loginReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("user");

    const QString untouched = describe(previousUser());
    const QString boundData = QStringLiteral(
        "{\"username\":\"demo\",\"userid\":\"42\",\"bind\":true,\"alipay_id\":\"a@example.com\","
        "\"alipay_name\":\"\\u5f20\\u4e09\",\"jinri\":1.5,\"weijiesuan\":2.25,"
        "\"gongjiesheng\":356.8,\"nextLevelScore\":500,\"level\":3,\"score\":420,"
        "\"photo\":\"http://h/p.png\",\"token\":\"t0k\"}");

    QTest::newRow("bound account")
        << QStringLiteral("{\"result\":\"success\",\"data\":%1}").arg(boundData) << true
        << QStringLiteral("demo|42|bound|a@example.com|张三|1.5|2.25|356.8|500|3|420|"
                          "http://h/p.png|t0k");
    QTest::newRow("unbound account ignores the bound members")
        << QStringLiteral("{\"data\":{\"username\":\"u\",\"userid\":7,\"bind\":false,"
                          "\"score\":420,\"level\":3,\"alipay_id\":\"x\",\"jinri\":9,"
                          "\"photo\":\"\",\"token\":\"t\"},\"result\":\"success\"}")
        << true << QStringLiteral("u|7|unbound|||0|0|0|0|0|0||t");
    QTest::newRow("userid as a large number")
        << QStringLiteral("{\"result\":\"success\",\"data\":{\"userid\":12345678901}}") << true
        << QStringLiteral("|12345678901|unbound|||0|0|0|0|0|0||");
    QTest::newRow("missing members read as empty")
        << QStringLiteral("{\"result\":\"success\",\"data\":{\"bind\":true}}") << true
        << QStringLiteral("||bound|||0|0|0|0|0|0||");
    QTest::newRow("data not an object") << QStringLiteral("{\"result\":\"success\",\"data\":[1,2]}")
                                        << true << QStringLiteral("||unbound|||0|0|0|0|0|0||");
    QTest::newRow("third member")
        << QStringLiteral("{\"result\":\"success\",\"data\":%1,\"code\":0}").arg(boundData) << false
        << untouched;
    QTest::newRow("result only") << QStringLiteral("{\"result\":\"success\"}") << false
                                 << untouched;
    QTest::newRow("other result") << QStringLiteral(
        "{\"result\":\"fail\",\"data\":{\"msg\":\"wrong password\"}}")
                                  << false << untouched;
    QTest::newRow("result in other case")
        << QStringLiteral("{\"result\":\"Success\",\"data\":%1}").arg(boundData) << false
        << untouched;
    QTest::newRow("not JSON") << QStringLiteral("<html>502 Bad Gateway</html>") << false
                              << untouched;
    QTest::newRow("empty") << QString() << false << untouched;
    QTest::newRow("broken after the members")
        << QStringLiteral("{\"result\":\"success\",\"data\":{\"username\":\"u\",\"token\":\"t}}")
        << false << untouched;
    QTest::newRow("array at the top") << QStringLiteral("[\"success\",{}]") << false << untouched;
}

void TestEndpoints::loginReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, user);

    UserData read = previousUser();
    QCOMPARE(readLoginReply(reply, read), ok);
    QCOMPARE(describe(read), user);
}

void TestEndpoints::serviceMessageGoesToDebugOutput()
{
    UserData user;
    QTest::ignoreMessage(QtDebugMsg, "\"wrong password\"");
    QVERIFY(!readLoginReply(
        QStringLiteral("{\"result\":\"fail\",\"data\":{\"msg\":\"wrong password\"}}"), user));
}

void TestEndpoints::hostFromEnvironment()
{
    qunsetenv("REBATO_SERVICE_HOST");
    QCOMPARE(ServiceHost::host(), QStringLiteral(REBATO_DEFAULT_SERVICE_HOST));
    qputenv("REBATO_SERVICE_HOST", "staging.example.com:8080");
    QCOMPARE(ServiceHost::url(ServicePath::kRegister),
             QStringLiteral("http://staging.example.com:8080/client2/register.html"));
    qunsetenv("REBATO_SERVICE_HOST");
}

void TestEndpoints::requestAddresses_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("target"); // as the service receives it

    QTest::newRow("login, plain") << "login" << QStringList{"demo", "secret"}
                                  << QByteArray(
                                         "/client/login.html/?username=demo&password=secret");
    QTest::newRow("login, space") << "login" << QStringList{"demo", "a b"}
                                  << QByteArray("/client/login.html/?username=demo&password=a%20b");
    QTest::newRow("login, non-ASCII")
        << "login" << QStringList{QStringLiteral("张三"), QStringLiteral("密码")}
        << QByteArray("/client/login.html/?username=%E5%BC%A0%E4%B8%89"
                      "&password=%E5%AF%86%E7%A0%81");
    QTest::newRow("login, delimiters in the password")
        << "login" << QStringList{"demo", "a&b=c+d#e"}
        << QByteArray("/client/login.html/?username=demo&password=a%26b%3Dc%2Bd%23e");
    QTest::newRow("login, percent and placeholder")
        << "login" << QStringList{"%1%2", "100%"}
        << QByteArray("/client/login.html/?username=%251%252&password=100%25");
    QTest::newRow("update") << "update" << QStringList{"1_0_0_1"}
                            << QByteArray("/update.html?version=1_0_0_1");
    QTest::newRow("messages")
        << "messages" << QStringList{"10086", QStringLiteral("张 三"), "a+b/c=="}
        << QByteArray("/client/usermsg.html?userid=10086&username=%E5%BC%A0%20%E4%B8%89"
                      "&token=a%2Bb%2Fc%3D%3D");
    QTest::newRow("statistics") << "statistics" << QStringList{"00:1A:2B:3C:4D:5E"}
                                << QByteArray(
                                       "/tongji/interface.php?v=1.0.0.1&c=00:1A:2B:3C:4D:5E&t=2");
}

void TestEndpoints::requestAddresses()
{
    QFETCH(QString, request);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, target);

    TestHttpServer server;
    qputenv("REBATO_SERVICE_HOST", server.hostAndPort().toLatin1());
    WebService *service = WebService::instance();
    if (request == QLatin1String("login"))
        service->getUserInfo(values[0], values[1]);
    else if (request == QLatin1String("update"))
        service->getUpdateInfo(values[0]);
    else if (request == QLatin1String("messages"))
        service->getMessageInfo(values[0], values[1], values[2]);
    else
        service->visitUrl(ServiceUrl::statistics(values[0]));

    QTRY_COMPARE(server.requests().size(), 1);
    const HttpRequest &received = server.requests().first();
    QCOMPARE(received.target, target);

    // Each value arrives whole under its own name.
    const QUrlQuery query(received.url);
    const QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    const qsizetype skip = request == QLatin1String("statistics") ? 1 : 0; // v=1.0.0.1
    for (qsizetype i = 0; i < values.size(); ++i)
        QCOMPARE(items.value(i + skip).second, values[i]);
    qunsetenv("REBATO_SERVICE_HOST");
}

void TestEndpoints::messageParametersAreNotTakenForPlaceholders()
{
    const QUrl url =
        ServiceUrl::messageInfo(QStringLiteral("%2"), QStringLiteral("%3"), QStringLiteral("%1"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("userid"), QUrl::FullyDecoded),
             QStringLiteral("%2"));
    QCOMPARE(query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded),
             QStringLiteral("%3"));
    QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
             QStringLiteral("%1"));
}

QTEST_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
