/*
 * Tests a locally running development service through the client's own WebService singleton and
 * reply readers. The service's login, avatar, message, update, download, statistics and
 * registration answers are each read back this way. init gives every test a fresh
 * RunningDevService, and cleanup destroys it. The helpers create a QSignalSpy on a finished signal
 * before issuing a request, then use fetch to pick out the reply whose request id matches. Several
 * tests start their own DevService from Options and set REBATO_SERVICE_HOST to its address before
 * issuing requests.
 */
#include "JsonParser.h"
#include "RunningDevService.h"
#include "ServiceHost.h"
#include "TestProfile.h"
#include "UserData.h"
#include "WebService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The reference service's answers, read by the client's own engine and
// readers over loopback.
class TestDevService : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls initMain before QTEST_MAIN constructs the application, so the profile is set
    // up before any client object exists.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void loginReplies_data();
    void loginReplies();
    void everyLoginIssuesAFreshToken();
    void avatarIsAPicture();
    void messagesForAValidToken();
    void messagesRotate();
    void messagesRefuseUnknownTokens();
    void updateRedirectsThenDownloads();
    void offeredPackageIsServedUnderItsName();
    void upToDateServiceOffersNothing();
    void statisticsAccepted();
    void registeredAccountsLogIn();
    void registeredAccountsAreKeptInTheDataFolder();

private:
    QByteArray fetch(uint id, QSignalSpy &spy);
    // The address of the newer version that the update request offers.
    QString offeredInstaller();
    UserData logIn(const QString &username, const QString &password, bool *ok = nullptr);
    QVariantMap messages(const UserData &user);

    // Recreated in every init, so its log starts empty in each test; statisticsAccepted depends on
    // this when it expects exactly one entry.
    std::unique_ptr<RunningDevService> m_service;
};

void TestDevService::init()
{
    m_service = std::make_unique<RunningDevService>();
    // A failure here aborts the current test before it sends any request.
    QVERIFY(m_service->isListening());
}

void TestDevService::cleanup()
{
    m_service.reset();
}

// Returns the third signal argument when the second (success flag) is true, "FAILED" when it is
// false, and "NO ANSWER" after about 10 s (100 waits of 100 ms). Emissions carrying other ids are
// ignored, so a spy shared across requests is harmless.
QByteArray TestDevService::fetch(uint id, QSignalSpy &spy)
{
    for (int i = 0; i < 100; ++i) {
        // Each spy entry is the argument list of one emission; the whole list is rescanned on
        // every pass, so a reply that arrives between passes is still found.
        for (const QList<QVariant> &signal : spy) {
            if (signal.at(0).toUInt() == id)
                return signal.at(1).toBool() ? signal.at(2).toByteArray() : QByteArray("FAILED");
        }
        spy.wait(100);
    }
    return "NO ANSWER";
}

QString TestDevService::offeredInstaller()
{
    // The spy exists before the request is issued, so an early reply is not missed; the same order
    // is kept in logIn and messages.
    QSignalSpy info(WebService::instance(), &WebService::getUpdateInfoFinished);
    // An unparseable reply or one without installPack yields an empty string, which the callers'
    // comparisons then reject.
    return JsonParser::parse(
               QString::fromLatin1(
                   fetch(WebService::instance()->getUpdateInfo(QStringLiteral("1_0_0_1")), info)))
        .toMap()
        .value(QStringLiteral("installPack"))
        .toString();
}

UserData TestDevService::logIn(const QString &username, const QString &password, bool *ok)
{
    QSignalSpy replies(WebService::instance(), &WebService::getUserInfoFinished);
    const uint id = WebService::instance()->getUserInfo(username, password);
    UserData user;
    // "FAILED" and "NO ANSWER" reach readLoginReply like any other text, so a lost request shows
    // up as read being false.
    const bool read = readLoginReply(QString::fromLatin1(fetch(id, replies)), user);
    if (ok)
        *ok = read;
    return user;
}

QVariantMap TestDevService::messages(const UserData &user)
{
    QSignalSpy replies(WebService::instance(), &WebService::sl_getMessageInfoFinished);
    const uint id = WebService::instance()->getMessageInfo(user.userid, user.username, user.token);
    bool parsed = false;
    const QVariantMap reply =
        JsonParser::parse(QString::fromLatin1(fetch(id, replies)), parsed).toMap();
    // Unparseable text, including "FAILED" or "NO ANSWER", gives an empty map, so a refusal
    // (non-empty, not "success") can be told apart from no usable reply.
    return parsed ? reply : QVariantMap();
}

void TestDevService::loginReplies_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("hasPhoto");
    // ok is whether the reply is accepted; bound and hasPhoto are only checked when ok is true.
    QTest::newRow("bound demo") << "demo"
                                << "demo123" << true << true << true;
    QTest::newRow("unbound demo") << "newbie"
                                  << "newbie123" << true << false << false;
    QTest::newRow("wrong password") << "demo"
                                    << "demo12" << false << false << false;
    QTest::newRow("unknown user") << "nobody"
                                  << "demo123" << false << false << false;
    // Cut at '&', this password would be "demo123" and the login would succeed, so the expected
    // refusal shows the whole string is compared as the password.
    QTest::newRow("password with delimiters") << "demo"
                                              << "demo123&x=1" << false << false << false;
}

void TestDevService::loginReplies()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(bool, bound);
    QFETCH(bool, hasPhoto);

    // read starts opposite to the expected value, so a logIn that never writes through the pointer
    // fails the comparison.
    bool read = !ok;
    const UserData user = logIn(username, password, &read);
    QCOMPARE(read, ok);
    if (!ok)
        return;
    QCOMPARE(user.username, username);
    QVERIFY(!user.userid.isEmpty());
    QVERIFY(!user.token.isEmpty());
    QCOMPARE(user.bind, bound);
    QCOMPARE(!user.photo.isEmpty(), hasPhoto);
    if (bound) {
        QVERIFY(user.gongjiesheng > 0);
        QVERIFY(user.level > 0);
        QVERIFY(user.score > 0);
        QCOMPARE(user.alipay_name, QStringLiteral("张小宝"));
    }
    // The password does not reach the log.
    QVERIFY(!m_service->log().join(QLatin1Char('\n')).contains(password));
}

void TestDevService::everyLoginIssuesAFreshToken()
{
    const UserData first = logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    const UserData second = logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    QVERIFY(!first.token.isEmpty());
    // Two logins with the same credentials must produce different tokens.
    QVERIFY(first.token != second.token);
}

void TestDevService::avatarIsAPicture()
{
    const UserData user = logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    QSignalSpy pictures(WebService::instance(), &WebService::getPictureFinished);
    const uint id = WebService::instance()->getPicture(QUrl(user.photo));
    // Only the last emission is checked, and it must carry this request's id; QTRY waits up to its
    // default timeout.
    QTRY_VERIFY(!pictures.isEmpty() && pictures.last().at(0).toUInt() == id);
    QVERIFY(pictures.last().at(1).toBool());
    QVERIFY(!pictures.last().at(2).value<QPixmap>().isNull());
}

void TestDevService::messagesForAValidToken()
{
    const UserData user = logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    const QVariantMap reply = messages(user);
    QCOMPARE(reply.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    const QVariantMap data = reply.value(QStringLiteral("data")).toMap();
    const QVariantList list = data.value(QStringLiteral("list")).toList();
    // total must equal the number of entries actually listed.
    QCOMPARE(data.value(QStringLiteral("total")).toInt(), list.size());

    QStringList types;
    for (const QVariant &entry : list) {
        const QVariantMap message = entry.toMap();
        types << message.value(QStringLiteral("type")).toString();
        if (types.last() == QLatin1String("notify")) {
            QVERIFY(QDateTime::fromString(message.value(QStringLiteral("time")).toString(),
                                          QStringLiteral("yyyy-MM-dd hh:mm"))
                        .isValid());
            QVERIFY(!message.value(QStringLiteral("title")).toString().isEmpty());
            // Created inside the loop so the count starts at zero for each notify entry; the
            // previous picture was already awaited.
            QSignalSpy pictures(WebService::instance(), &WebService::getPictureFinished);
            WebService::instance()->getPicture(
                QUrl(message.value(QStringLiteral("imageurl")).toString()));
            QTRY_COMPARE(pictures.count(), 1);
            QVERIFY(!pictures.first().at(2).value<QPixmap>().isNull());
        }
        // Addresses take "?token=" behind them.
        if (message.contains(QStringLiteral("url")))
            QVERIFY(!message.value(QStringLiteral("url")).toString().contains(QLatin1Char('?')));
    }
    QVERIFY(types.contains(QStringLiteral("notify")));
    QVERIFY(types.contains(QStringLiteral("news")));
    QVERIFY(types.contains(QStringLiteral("alipay")));
}

void TestDevService::messagesRotate()
{
    const UserData user = logIn(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    QSet<QString> seen;
    bool sawError = false;
    // Three polls must each start with a different title, and at least one poll must contain an
    // "error" entry.
    for (int poll = 0; poll < 3; ++poll) {
        const QVariantMap reply = messages(user);
        const QVariantList list =
            reply.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList();
        seen.insert(list.first().toMap().value(QStringLiteral("title")).toString());
        for (const QVariant &entry : list)
            sawError |=
                entry.toMap().value(QStringLiteral("type")).toString() == QLatin1String("error");
    }
    QCOMPARE(seen.size(), 3);
    QVERIFY(sawError);
}

void TestDevService::messagesRefuseUnknownTokens()
{
    UserData user = logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    // Only the token is replaced; userid and username stay valid, so a refusal can only come from
    // the token.
    user.token = QStringLiteral("not-a-token");
    const QVariantMap reply = messages(user);
    // Non-empty means a JSON reply arrived, so this refusal is not a lost or unparseable answer.
    QVERIFY(!reply.isEmpty());
    QVERIFY(reply.value(QStringLiteral("result")).toString() != QLatin1String("success"));
}

void TestDevService::updateRedirectsThenDownloads()
{
    WebService *service = WebService::instance();
    const QString installPack = offeredInstaller();
    // The offered installer must be served by this test's own service.
    QVERIFY(installPack.startsWith(QStringLiteral("http://") + m_service->hostAndPort()));

    QSignalSpy redirects(service, &WebService::sl_redirectionTarget);
    QSignalSpy downloads(service, &WebService::downloadFileFinished);
    const uint first = service->downloadFile(installPack);
    // The first download yields exactly one redirect, carrying the first request's id and, as its
    // second argument, the target address.
    QTRY_COMPARE(redirects.count(), 1);
    QCOMPARE(redirects.first().at(0).toUInt(), first);
    QTest::qWait(50);
    // No download may finish for the redirected request; the test must issue the follow-up request
    // itself.
    QCOMPARE(downloads.count(), 0);

    const uint second = service->downloadFile(redirects.first().at(1).toString());
    const QByteArray installer = fetch(second, downloads);
    // 1536 * 1024 = 1,572,864 bytes.
    QCOMPARE(installer.size(), 1536 * 1024);
    QVERIFY(installer.startsWith("MZ"));
}

// A package given to the service is what the update request offers,
// served under its own name, as it is on disk at the time of the request.
void TestDevService::offeredPackageIsServedUnderItsName()
{
    const QString package =
        TestProfile::root() + QStringLiteral("/rebato_1.0.0.2~deb12u1_amd64.deb");
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 24 bytes repeated 40000 times gives a 960,000-byte file.
    file.write(QByteArray("!<arch>\ndebian-binary   ").repeated(40000));
    file.close();
    DevService::Options options;
    options.package = package;
    DevService offering(options);
    // Port 0 lets the system choose a free port; hostAndPort reports the one chosen.
    QVERIFY(offering.listen(0));
    qputenv("REBATO_SERVICE_HOST", offering.hostAndPort().toLatin1());
    WebService *service = WebService::instance();
    const QString installPack = offeredInstaller();
    QCOMPARE(installPack,
             offering.url(QStringLiteral("/download/rebato_1.0.0.2~deb12u1_amd64.deb")));

    // Appending after the offer and comparing against the file read afterwards shows the download
    // reflects the file at request time.
    QVERIFY(file.open(QIODevice::Append));
    file.write("built again");
    file.close();
    QSignalSpy downloads(service, &WebService::downloadFileFinished);
    QFile built(package);
    QVERIFY(built.open(QIODevice::ReadOnly));
    QCOMPARE(fetch(service->downloadFile(installPack), downloads), built.readAll());
}

void TestDevService::upToDateServiceOffersNothing()
{
    DevService::Options options;
    // With upToDate set, the reply must be exactly "{}".
    options.upToDate = true;
    DevService upToDate(options);
    QVERIFY(upToDate.listen(0));
    qputenv("REBATO_SERVICE_HOST", upToDate.hostAndPort().toLatin1());
    QSignalSpy info(WebService::instance(), &WebService::getUpdateInfoFinished);
    const QByteArray reply =
        fetch(WebService::instance()->getUpdateInfo(QStringLiteral("1_0_0_1")), info);
    QCOMPARE(reply, QByteArray("{}"));
    QVERIFY(JsonParser::parse(QString::fromLatin1(reply))
                .toMap()
                .value(QStringLiteral("installPack"))
                .toString()
                .isEmpty());
}

void TestDevService::statisticsAccepted()
{
    WebService::instance()->visitUrl(ServiceUrl::statistics(QStringLiteral("00:1A:2B:3C:4D:5E")));
    // The log format is method, path with query, then status.
    QTRY_COMPARE(m_service->log().size(), 1);
    QCOMPARE(m_service->log().first(),
             QStringLiteral("GET /tongji/interface.php?v=1.0.0.1&c=00:1A:2B:3C:4D:5E&t=2 200"));
    // Escapes in the address are logged as they came.
    WebService::instance()->visitUrl(
        QStringLiteral("http://%1/client2/item.html?url=a%2Fb%3A").arg(m_service->hostAndPort()));
    QTRY_COMPARE(m_service->log().size(), 2);
    QCOMPARE(m_service->log().last(), QStringLiteral("GET /client2/item.html?url=a%2Fb%3A 200"));
}

void TestDevService::registeredAccountsLogIn()
{
    // requestLogged fires once per logged request, login requests included.
    QSignalSpy visits(&m_service->service(), &DevService::requestLogged);
    WebService::instance()->visitUrl(
        QStringLiteral("http://%1/client2/register.do?id=shopper_1&password=secret99")
            .arg(m_service->hostAndPort()));
    QTRY_COMPARE(visits.count(), 1);
    bool ok = false;
    const UserData user = logIn(QStringLiteral("shopper_1"), QStringLiteral("secret99"), &ok);
    QVERIFY(ok);
    QVERIFY(!user.bind);
    // The name is taken now.
    WebService::instance()->visitUrl(
        QStringLiteral("http://%1/client2/register.do?id=shopper_1&password=other999")
            .arg(m_service->hostAndPort()));
    // Three visits: the first registration, the login, and this second registration.
    QTRY_COMPARE(visits.count(), 3);
    // The comma operator runs logIn first and then tests ok; refusing "other999" shows the first
    // registration was kept.
    QVERIFY(!(logIn(QStringLiteral("shopper_1"), QStringLiteral("other999"), &ok), ok));
}

void TestDevService::registeredAccountsAreKeptInTheDataFolder()
{
    QTemporaryDir data;
    DevService::Options options;
    options.dataDir = data.path();
    {
        DevService first(options);
        QVERIFY(first.listen(0));
        qputenv("REBATO_SERVICE_HOST", first.hostAndPort().toLatin1());
        QSignalSpy visits(&first, &DevService::requestLogged);
        WebService::instance()->visitUrl(
            QStringLiteral("http://%1/client2/register.do?id=keeper&password=keeper99")
                .arg(first.hostAndPort()));
        QTRY_COMPARE(visits.count(), 1);
    }
    QVERIFY(QFile::exists(data.filePath(QStringLiteral("accounts.json"))));
    DevService second(options);
    QVERIFY(second.listen(0));
    qputenv("REBATO_SERVICE_HOST", second.hostAndPort().toLatin1());
    bool ok = false;
    logIn(QStringLiteral("keeper"), QStringLiteral("keeper99"), &ok);
    QVERIFY(ok);
    // The built-in demo account must still work alongside accounts loaded from the folder.
    logIn(QStringLiteral("demo"), QStringLiteral("demo123"), &ok);
    QVERIFY(ok);
}

// Generates main, which calls initMain before creating the application.
QTEST_MAIN(TestDevService)
#include "tst_devservice.moc"
