#include "ReplyText.h"
#include "ServiceHost.h"
#include "ServiceLog.h"
#include "ServicePaths.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "UserData.h"
#include "WebService.h"

#include <QScopeGuard>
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
    void replyTexts_data();
    void replyTexts();
    void tokenInAddresses_data();
    void tokenInAddresses();
    void serviceAddresses_data();
    void serviceAddresses();
    void origin_data();
    void origin();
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
        << QStringLiteral("{\"result\":\"success\",\"data\":{\"userid\":12345678901,"
                          "\"username\":\"u\",\"token\":\"t\"}}")
        << true << QStringLiteral("u|12345678901|unbound|||0|0|0|0|0|0||t");
    QTest::newRow("missing members read as empty") << QStringLiteral(
        "{\"result\":\"success\",\"data\":{\"bind\":true,\"username\":\"u\",\"token\":\"t\"}}")
                                                   << true
                                                   << QStringLiteral("u||bound|||0|0|0|0|0|0||t");
    // "success" without a user is no login.
    QTest::newRow("data not an object")
        << QStringLiteral("{\"result\":\"success\",\"data\":[1,2]}") << false << untouched;
    QTest::newRow("data a string")
        << QStringLiteral("{\"result\":\"success\",\"data\":\"{\\\"username\\\":\\\"u\\\"}\"}")
        << false << untouched;
    QTest::newRow("no user name") << QStringLiteral(
        "{\"result\":\"success\",\"data\":{\"bind\":true,\"token\":\"t\"}}")
                                  << false << untouched;
    QTest::newRow("empty user name")
        << QStringLiteral("{\"result\":\"success\",\"data\":{\"username\":\"\",\"token\":\"t\"}}")
        << false << untouched;
    QTest::newRow("no token") << QStringLiteral(
        "{\"result\":\"success\",\"data\":{\"username\":\"u\"}}")
                              << false << untouched;
    QTest::newRow("empty token") << QStringLiteral(
        "{\"result\":\"success\",\"data\":{\"username\":\"u\",\"token\":\"\"}}")
                                 << false << untouched;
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
    // Off unless the user turns it on: replies carry tokens and names.
    QVERIFY(!lcService().isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("rebato.service.debug=true"));
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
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

void TestEndpoints::replyTexts_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("escaped ASCII") << QByteArray(R"({"t":"\u5f20"})") << R"({"t":"\u5f20"})";
    QTest::newRow("raw UTF-8") << QByteArray("{\"t\":\"\xE5\xBC\xA0\xE4\xB8\x89\"}")
                               << QStringLiteral("{\"t\":\"张三\"}");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}") << "{\"a\":1}";
    QTest::newRow("zero byte ends it") << QByteArray("{\"a\":1}\0garbage", 15) << "{\"a\":1}";
    QTest::newRow("mark and zero byte") << QByteArray("\xEF\xBB\xBF{}\0{", 7) << "{}";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestEndpoints::replyTexts()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(replyText(body), text);
}

void TestEndpoints::tokenInAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("result");
    QTest::newRow("no query") << "http://h/a.html"
                              << "t0k"
                              << "http://h/a.html?token=t0k";
    QTest::newRow("with a query") << "http://h/s.html?url=x"
                                  << "t0k"
                                  << "http://h/s.html?url=x&token=t0k";
    QTest::newRow("delimiters in the token") << "http://h/a.html"
                                             << "a+b&c=d#e/f"
                                             << "http://h/a.html?token=a%2Bb%26c%3Dd%23e%2Ff";
    QTest::newRow("before the fragment") << "http://h/a.html?x=1#part"
                                         << "t"
                                         << "http://h/a.html?x=1&token=t#part";
    QTest::newRow("question mark in the fragment") << "http://h/a.html#p?q"
                                                   << "t"
                                                   << "http://h/a.html?token=t#p?q";
    QTest::newRow("empty token") << "http://h/fadeback.html"
                                 << ""
                                 << "http://h/fadeback.html?token=";
}

void TestEndpoints::tokenInAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, token);
    QFETCH(QString, result);
    qputenv("REBATO_SERVICE_HOST", "h");
    const auto restore = qScopeGuard([] { qunsetenv("REBATO_SERVICE_HOST"); });
    QCOMPARE(ServiceUrl::withToken(address, token), result);
    // The service reads the token back as it was.
    if (!token.isEmpty()) {
        QCOMPARE(
            QUrlQuery(QUrl(result)).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
            token);
    }
}

void TestEndpoints::serviceAddresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("onService");
    QTest::newRow("same host and port") << "127.0.0.1:8765"
                                        << "http://127.0.0.1:8765/client2/zhe.html" << true;
    QTest::newRow("origin only") << "127.0.0.1:8765"
                                 << "http://127.0.0.1:8765" << true;
    QTest::newRow("other port") << "127.0.0.1:8765"
                                << "http://127.0.0.1:8766/" << false;
    QTest::newRow("default port") << "rebate.example.com"
                                  << "http://rebate.example.com:80/a" << true;
    QTest::newRow("port missing") << "rebate.example.com:8080"
                                  << "http://rebate.example.com/a" << false;
    QTest::newRow("upper case host") << "rebate.example.com"
                                     << "http://REBATE.Example.COM/a" << true;
    QTest::newRow("other scheme") << "rebate.example.com"
                                  << "https://rebate.example.com/a" << false;
    QTest::newRow("other host") << "rebate.example.com"
                                << "http://example.com/a" << false;
    QTest::newRow("host ending with the name") << "example.com"
                                               << "http://evilexample.com/a" << false;
    QTest::newRow("subdomain") << "example.com"
                               << "http://ads.example.com/a" << false;
    QTest::newRow("service as user info") << "rebate.example.com"
                                          << "http://rebate.example.com@evil.example/" << false;
    QTest::newRow("file") << "rebate.example.com"
                          << "file:///etc/passwd" << false;
    QTest::newRow("service as user info, with a port")
        << "127.0.0.1:8765"
        << "http://127.0.0.1:8765@evil.example/" << false;
    QTest::newRow("service name in the path")
        << "rebate.example.com"
        << "http://evil.example/rebate.example.com/a" << false;
    QTest::newRow("javascript") << "rebate.example.com"
                                << "javascript:alert(1)" << false;
    QTest::newRow("scheme in upper case") << "rebate.example.com"
                                          << "HTTP://rebate.example.com/a" << true;
    QTest::newRow("empty") << "rebate.example.com"
                           << "" << false;
    QTest::newRow("https service") << "https://rebate.example.com"
                                   << "https://rebate.example.com/a" << true;
    QTest::newRow("https service, its default port") << "https://rebate.example.com"
                                                     << "https://rebate.example.com:443/a" << true;
    QTest::newRow("https service, plain http address") << "https://rebate.example.com"
                                                       << "http://rebate.example.com/a" << false;
    QTest::newRow("https service, port 80") << "https://rebate.example.com"
                                            << "https://rebate.example.com:80/a" << false;
    QTest::newRow("explicit http service") << "http://rebate.example.com"
                                           << "http://rebate.example.com/a" << true;
}

void TestEndpoints::origin_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("authority");
    QTest::newRow("bare host") << "rebate.example.com"
                               << "http://rebate.example.com"
                               << "rebate.example.com";
    QTest::newRow("host and port") << "127.0.0.1:8765"
                                   << "http://127.0.0.1:8765"
                                   << "127.0.0.1:8765";
    QTest::newRow("https") << "https://rebate.example.com"
                           << "https://rebate.example.com"
                           << "rebate.example.com";
    QTest::newRow("https with a port and a slash") << "https://127.0.0.1:8443/"
                                                   << "https://127.0.0.1:8443"
                                                   << "127.0.0.1:8443";
    QTest::newRow("scheme in upper case") << "HTTPS://rebate.example.com"
                                          << "https://rebate.example.com"
                                          << "rebate.example.com";
    QTest::newRow("explicit http") << "http://rebate.example.com"
                                   << "http://rebate.example.com"
                                   << "rebate.example.com";
    QTest::newRow("white space around") << "  https://rebate.example.com  "
                                        << "https://rebate.example.com"
                                        << "rebate.example.com";
}

// Every request and page address starts with the origin.
void TestEndpoints::origin()
{
    QFETCH(QString, host);
    QFETCH(QString, origin);
    QFETCH(QString, authority);
    qputenv("REBATO_SERVICE_HOST", host.toLatin1());
    const auto restore = qScopeGuard([] { qunsetenv("REBATO_SERVICE_HOST"); });
    QCOMPARE(ServiceHost::origin(), origin);
    QCOMPARE(ServiceHost::authority(), authority);
    QCOMPARE(ServiceUrl::login(QStringLiteral("u"), QStringLiteral("p")).toString(),
             origin + QStringLiteral("/client/login.html/?username=u&password=p"));
}

void TestEndpoints::serviceAddresses()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    QFETCH(bool, onService);
    qputenv("REBATO_SERVICE_HOST", host.toLatin1());
    const auto restore = qScopeGuard([] { qunsetenv("REBATO_SERVICE_HOST"); });
    QCOMPARE(ServiceHost::isServiceAddress(QUrl(address)), onService);
    // Only an address on the service gets the user's token; any other comes
    // back untouched.
    const QString withToken = ServiceUrl::withToken(address, QStringLiteral("t0k"));
    if (onService)
        QCOMPARE(QUrlQuery(QUrl(withToken)).queryItemValue(QStringLiteral("token")), "t0k");
    else
        QCOMPARE(withToken, address);
}

QTEST_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
