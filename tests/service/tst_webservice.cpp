/*
 * Exercises WebService, a singleton that issues HTTP requests of several kinds and reports each
 * one through its own finished-signal carrying a request identifier. Each test starts a fresh
 * TestHttpServer, points the service at it through an environment variable, and records every
 * signal in an EventLog. The tests then poll that log with QTRY_COMPARE. issue and routeOf map a
 * kind name to the call that makes the request and the server path it reaches, and addKindColumn
 * turns the kinds into data rows. The checks cover success and failure per kind and one finish per
 * request even after a time-out. They also cover the unreachable signal, redirection, progress,
 * size limits, and receivers that run their own event loop.
 */
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "WebService.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <memory>

namespace {

// Every signal of the engine, in the order it came.
struct Event
{
    // The name EventLog gives the source signal; for finished-signals it is the same kind string
    // that issue and routeOf take.
    QString signal;
    uint id = 0;
    bool succeed = false;
    // The reply body, or for a redirect the target URL in UTF-8.
    QByteArray data;
    QPixmap pixmap;
    // Bytes received so far; set only on progress events.
    qint64 received = 0;
};

// Appends one Event per service signal, in arrival order. The log is the context object of every
// connection, so destroying it disconnects them all.
class EventLog : public QObject
{
public:
    explicit EventLog(WebService *service)
    {
        // Captures the log, so the lambdas below that copy add write into this log.
        const auto add = [this](const char *name, uint id, bool ok, const QByteArray &data) {
            m_events.append(Event{QLatin1String(name), id, ok, data, QPixmap(), 0});
        };
        connect(service, &WebService::getPictureFinished, this,
                [this](uint id, bool ok, const QPixmap &pixmap) {
                    m_events.append(Event{QStringLiteral("picture"), id, ok, {}, pixmap, 0});
                });
        connect(service, &WebService::getUserInfoFinished, this,
                [add](uint id, bool ok, const QByteArray &data) { add("userInfo", id, ok, data); });
        connect(
            service, &WebService::getUpdateInfoFinished, this,
            [add](uint id, bool ok, const QByteArray &data) { add("updateInfo", id, ok, data); });
        connect(service, &WebService::downloadFileFinished, this,
                [add](uint id, bool ok, const QByteArray &data) { add("download", id, ok, data); });
        connect(
            service, &WebService::sl_getMessageInfoFinished, this,
            [add](uint id, bool ok, const QByteArray &data) { add("messageInfo", id, ok, data); });
        connect(service, &WebService::sl_redirectionTarget, this,
                [add](uint id, const QString &url) { add("redirect", id, true, url.toUtf8()); });
        connect(service, &WebService::requestUnreachable, this,
                [add](uint id) { add("unreachable", id, false, {}); });
        connect(service, &WebService::sl_downloadProgress, this,
                [this](uint id, qint64 received, qint64) {
                    m_events.append(Event{QStringLiteral("progress"), id, true, {}, {}, received});
                });
    }

    // Events about one request that end it, progress too when asked for.
    QList<Event> of(uint id, bool withProgress = false) const
    {
        QList<Event> events;
        for (const Event &event : m_events) {
            // Unreachable events are left out, so a request that is reported unreachable and then
            // fails still has exactly one ending event. Tests that need the unreachable event read
            // all() instead.
            if (event.id != id || event.signal == QLatin1String("unreachable"))
                continue;
            if (withProgress || event.signal != QLatin1String("progress"))
                events.append(event);
        }
        return events;
    }
    const QList<Event> &all() const { return m_events; }

private:
    QList<Event> m_events;
};

// Encodes a solid image of the given size as PNG bytes in memory, so a picture reply can be
// decoded back to a known size.
QByteArray pngBytes(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Issues a request of the named kind whose reply the server gives at `path`
// (the kinds with a fixed address are routed by their fixed path).
uint issue(const QString &kind, TestHttpServer &server, const QString &path)
{
    // Picture, download and visit take the server URL for path; the other kinds build their own
    // address.
    WebService *service = WebService::instance();
    if (kind == QLatin1String("picture"))
        return service->getPicture(QUrl(server.url(path)));
    // These calls get no URL from the test, so they reach the server only through the host set in
    // init and the fixed paths routeOf returns.
    if (kind == QLatin1String("userInfo"))
        return service->getUserInfo(QStringLiteral("demo"), QStringLiteral("secret"));
    if (kind == QLatin1String("updateInfo"))
        return service->getUpdateInfo(QStringLiteral("1_0_0_1"));
    if (kind == QLatin1String("download"))
        return service->downloadFile(server.url(path));
    if (kind == QLatin1String("messageInfo"))
        return service->getMessageInfo(QStringLiteral("7"), QStringLiteral("demo"),
                                       QStringLiteral("tok"));
    // Any other name, which is visit in the rows, goes to visitUrl.
    return service->visitUrl(server.url(path));
}

// Fixed-address kinds get their own path; picture, download and visit all share /resource.
QString routeOf(const QString &kind)
{
    if (kind == QLatin1String("userInfo"))
        return QStringLiteral("/client/login.html/");
    if (kind == QLatin1String("updateInfo"))
        return QStringLiteral("/update.html");
    if (kind == QLatin1String("messageInfo"))
        return QStringLiteral("/client/usermsg.html");
    return QStringLiteral("/resource");
}

// One data row per kind. Passing false leaves out download for tests where it behaves differently.
void addKindColumn(bool withDownload = true)
{
    QTest::addColumn<QString>("kind");
    for (const char *kind :
         {"picture", "userInfo", "updateInfo", "download", "messageInfo", "visit"}) {
        if (withDownload || qstrcmp(kind, "download") != 0)
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
}

} // namespace

class TestWebService : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();
    void succeedsPerKind_data() { addKindColumn(); }
    void succeedsPerKind();
    void httpErrorFails_data() { addKindColumn(); }
    void httpErrorFails();
    void refusedConnectionFails();
    void unreachableOnlyWithoutAnAnswer_data();
    void unreachableOnlyWithoutAnAnswer();
    // Downloads have no time-out: downloadHasNoTimeout.
    void timeoutThenLateCompletionSignalsOnce_data() { addKindColumn(false); }
    void timeoutThenLateCompletionSignalsOnce();
    void timerAfterCompletionSignalsNothing();
    void downloadHasNoTimeout();
    void downloadRedirection_data();
    void downloadRedirection();
    void pictureThatIsNoImage();
    void concurrentPicturesKeepTheirIdentifiers();
    void progressCarriesTheRequestIdentifier();
    void identifiersNeverRepeat();
    void oversizedRepliesFail_data() { addKindColumn(); }
    void oversizedRepliesFail();
    void receiverRunningAnEventLoop_data() { addKindColumn(); }
    void receiverRunningAnEventLoop();

private:
    void expectOneFinish(const QString &kind, uint id, bool succeed, Event &event);

    // Both are recreated for each test function in init and released in cleanup.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<EventLog> m_log;
};

// The service singleton lives across test functions, so each test gets a new server and log, and
// the time-out is set back to the default that some tests change.
void TestWebService::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->port() != 0);
    // Set before any request is issued, so the fixed-address kinds reach this server's port.
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    m_log = std::make_unique<EventLog>(WebService::instance());
    WebService::instance()->setTimeoutInterval(WebService::kDefaultTimeoutMs);
}

void TestWebService::cleanup()
{
    // Destroying the log first disconnects it from the singleton, so nothing appends to a log that
    // is no longer in use.
    m_log.reset();
    m_server.reset();
}

// Waits for the request's one finished-signal and checks its kind and flag.
// A visit has no finished-signal at all.
void TestWebService::expectOneFinish(const QString &kind, uint id, bool succeed, Event &event)
{
    // Waiting for the server to see the request first separates a request that never went out from
    // one whose signal is missing.
    QTRY_COMPARE(m_server->requests().size(), 1);
    if (kind == QLatin1String("visit")) {
        // A visit has no signal to wait for, so a short wait followed by an empty log shows that
        // none arrived.
        QTest::qWait(200);
        QVERIFY(m_log->of(id).isEmpty());
        return;
    }
    // Counts ending events of every kind for this id, so a second finish of any kind also fails
    // the test.
    QTRY_COMPARE(m_log->of(id).size(), 1);
    event = m_log->of(id).first();
    QCOMPARE(event.signal, kind);
    QCOMPARE(event.succeed, succeed);
}

void TestWebService::succeedsPerKind()
{
    QFETCH(QString, kind);
    const QByteArray png = pngBytes(12, 7, Qt::red);
    // Pictures need real image bytes to decode; the other kinds get a small JSON body and must
    // return it byte for byte.
    const QByteArray body = kind == QLatin1String("picture") ? png : QByteArray("{\"a\":1}");
    m_server->setRoute(routeOf(kind), HttpResponse::text(body, "application/octet-stream"));

    Event event;
    expectOneFinish(kind, issue(kind, *m_server, routeOf(kind)), true, event);
    // A failed check inside expectOneFinish only returns from that helper, so the caller checks
    // for failure before reading event.
    if (QTest::currentTestFailed() || kind == QLatin1String("visit"))
        return;
    if (kind == QLatin1String("picture"))
        QCOMPARE(event.pixmap.size(), QSize(12, 7));
    else
        QCOMPARE(event.data, body);
}

// A receiver that opens a modal dialog runs an event loop inside the
// signal, and deferred deletions with it (Qt 6.8 runs those of an outer
// loop there): the reply must not be freed under Qt's network code then.
void TestWebService::receiverRunningAnEventLoop()
{
    QFETCH(QString, kind);
    QObject scope;
    // Runs a nested event loop for 30 ms and then flushes deferred deletions explicitly, as a
    // modal dialog in a receiver would.
    const auto modalLoop = [] {
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    WebService *service = WebService::instance();
    connect(service, &WebService::getPictureFinished, &scope, modalLoop);
    connect(service, &WebService::getUserInfoFinished, &scope, modalLoop);
    connect(service, &WebService::getUpdateInfoFinished, &scope, modalLoop);
    connect(service, &WebService::downloadFileFinished, &scope, modalLoop);
    connect(service, &WebService::sl_getMessageInfoFinished, &scope, modalLoop);
    // Connected as well, since the unreachable signal could also arrive while a reply is still in
    // use.
    connect(service, &WebService::requestUnreachable, &scope, modalLoop);

    const QByteArray body =
        kind == QLatin1String("picture") ? pngBytes(4, 4, Qt::blue) : QByteArray("{\"a\":1}");
    m_server->setRoute(routeOf(kind), HttpResponse::text(body, "application/octet-stream"));
    Event event;
    expectOneFinish(kind, issue(kind, *m_server, routeOf(kind)), true, event);

    // And one that fails.
    HttpResponse error = HttpResponse::text("{\"result\":\"error\"}", "application/json");
    error.status = 500;
    // Repeats the re-entrant case on the failure path, where a separate finished-signal is emitted
    // with the flag false.
    m_server->setRoute(routeOf(kind), error);
    const uint failing = issue(kind, *m_server, routeOf(kind));
    if (kind != QLatin1String("visit")) {
        QTRY_COMPARE(m_log->of(failing).size(), 1);
        QVERIFY(!m_log->of(failing).first().succeed);
    }
    // Keeps the event loop running a little after the failure, so any later handling of that reply
    // happens inside this test.
    QTest::qWait(100);
}

void TestWebService::httpErrorFails()
{
    QFETCH(QString, kind);
    HttpResponse error = HttpResponse::text("{\"result\":\"error\"}", "application/json");
    error.status = 500;
    m_server->setRoute(routeOf(kind), error);

    Event event;
    expectOneFinish(kind, issue(kind, *m_server, routeOf(kind)), false, event);
    if (QTest::currentTestFailed() || kind == QLatin1String("visit"))
        return;
    // A failed request carries neither body nor picture, even though the server sent a JSON body.
    QVERIFY(event.data.isEmpty());
    QVERIFY(event.pixmap.isNull());
}

void TestWebService::refusedConnectionFails()
{
    const QString url = m_server->url(QStringLiteral("/gone"));
    // The URL still names the closed port, so each request is refused.
    m_server.reset(); // nothing listens on the port any more
    const uint picture = WebService::instance()->getPicture(QUrl(url));
    const uint download = WebService::instance()->downloadFile(url);
    const uint visit = WebService::instance()->visitUrl(url);
    QTRY_COMPARE(m_log->of(picture).size(), 1);
    QTRY_COMPARE(m_log->of(download).size(), 1);
    QVERIFY(!m_log->of(picture).first().succeed);
    QVERIFY(!m_log->of(download).first().succeed);
    // A refused visit has no failure signal, so after a short wait its log entry must still be
    // empty.
    QTest::qWait(100);
    QVERIFY(m_log->of(visit).isEmpty());
}

void TestWebService::unreachableOnlyWithoutAnAnswer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("expected");
    // A request that got no HTTP answer emits unreachable, then its failed finish; one that got
    // any status only fails.
    const QStringList unreachable{"unreachable", "userInfo"};
    QTest::newRow("connection refused") << "gone" << unreachable;
    QTest::newRow("time-out") << "silent" << unreachable;
    QTest::newRow("connection closed without answer") << "drops" << unreachable;
    QTest::newRow("service error") << "status 500" << QStringList{"userInfo"};
    QTest::newRow("service unavailable") << "status 503" << QStringList{"userInfo"};
}

// Only a request that reached no service is reported unreachable, and
// just before its failure.
void TestWebService::unreachableOnlyWithoutAnAnswer()
{
    QFETCH(QString, server);
    QFETCH(QStringList, expected);
    // A 300 ms time-out keeps the silent row short.
    WebService::instance()->setTimeoutInterval(300);
    HttpResponse response = HttpResponse::text("{}", "application/json");
    response.neverAnswer = server == QLatin1String("silent");
    response.dropConnection = server == QLatin1String("drops");
    if (server.startsWith(QLatin1String("status ")))
        response.status = server.mid(7).toInt();
    m_server->setRoute(routeOf(QStringLiteral("userInfo")), response);
    // The route is set before the server goes away, so only the connection itself is refused.
    if (server == QLatin1String("gone"))
        m_server.reset();

    const uint id = WebService::instance()->getUserInfo(QStringLiteral("u"), QStringLiteral("p"));
    QTRY_COMPARE(m_log->of(id).size(), 1);
    QVERIFY(!m_log->of(id).first().succeed);
    QStringList seen;
    // Reads all() because of() hides unreachable events; the order checks that unreachable comes
    // before the failure.
    for (const Event &event : m_log->all()) {
        if (event.id == id && event.signal != QLatin1String("progress"))
            seen << event.signal;
    }
    QCOMPARE(seen, expected);
}

void TestWebService::timeoutThenLateCompletionSignalsOnce()
{
    QFETCH(QString, kind);
    // A 150 ms time-out against a reply delayed 500 ms, so the time-out always ends the request
    // first.
    WebService::instance()->setTimeoutInterval(150);
    HttpResponse late = HttpResponse::text("{}", "application/json");
    late.delayMs = 500;
    m_server->setRoute(routeOf(kind), late);

    const uint id = issue(kind, *m_server, routeOf(kind));
    if (kind == QLatin1String("visit")) {
        QTest::qWait(800);
        QVERIFY(m_log->of(id).isEmpty());
        return;
    }
    QTRY_COMPARE(m_log->of(id).size(), 1);
    QVERIFY(!m_log->of(id).first().succeed);
    // Past the moment the server answers: still the one failure.
    QTest::qWait(700);
    // By now the late reply has arrived; the count staying at one shows it produced no second
    // finish.
    QCOMPARE(m_log->of(id).size(), 1);
}

// The reply comes well before the 300 ms time-out; waiting 600 ms checks that the leftover timer
// emits nothing.
void TestWebService::timerAfterCompletionSignalsNothing()
{
    WebService::instance()->setTimeoutInterval(300);
    m_server->setRoute(QStringLiteral("/update.html"), HttpResponse::text("{}", "text/plain"));
    const uint id = WebService::instance()->getUpdateInfo(QStringLiteral("1_0_0_1"));
    QTRY_COMPARE(m_log->of(id).size(), 1);
    QVERIFY(m_log->of(id).first().succeed);
    QTest::qWait(600);
    QCOMPARE(m_log->of(id).size(), 1);
}

void TestWebService::downloadHasNoTimeout()
{
    // A 100 ms time-out against a 600 ms reply: any other kind would fail, but the download must
    // succeed.
    WebService::instance()->setTimeoutInterval(100);
    HttpResponse slow = HttpResponse::text("installer", "application/octet-stream");
    slow.delayMs = 600;
    m_server->setRoute(QStringLiteral("/setup.exe"), slow);
    const uint id =
        WebService::instance()->downloadFile(m_server->url(QStringLiteral("/setup.exe")));
    // 300 ms is three time-out intervals but still before the reply, and nothing has been emitted.
    QTest::qWait(300);
    QVERIFY(m_log->of(id).isEmpty());
    QTRY_COMPARE(m_log->of(id).size(), 1);
    QVERIFY(m_log->of(id).first().succeed);
    QCOMPARE(m_log->of(id).first().data, QByteArray("installer"));
}

void TestWebService::downloadRedirection_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("expected"); // the target, or the body
    // An empty body with a Location header gives a redirect event that carries the target.
    QTest::newRow("empty body") << QByteArray("http://127.0.0.1:1/final.exe") << QByteArray()
                                << "redirect"
                                << "http://127.0.0.1:1/final.exe";
    QTest::newRow("relative target") << QByteArray("/files/final.exe") << QByteArray() << "redirect"
                                     << "/files/final.exe";
    // A body sent along with the redirection is delivered as an ordinary download, and no redirect
    // is reported.
    QTest::newRow("body beside the redirection")
        << QByteArray("http://127.0.0.1:1/final.exe") << QByteArray("moved") << "download"
        << "moved";
}

void TestWebService::downloadRedirection()
{
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, body);
    QFETCH(QString, signal);
    QFETCH(QString, expected);

    HttpResponse redirect = HttpResponse::redirect(location);
    redirect.body = body;
    m_server->setRoute(QStringLiteral("/latest"), redirect);
    const uint id = WebService::instance()->downloadFile(m_server->url(QStringLiteral("/latest")));
    QTRY_COMPARE(m_log->of(id).size(), 1);
    // A short extra wait checks that no second signal follows the first.
    QTest::qWait(50);
    QCOMPARE(m_log->of(id).size(), 1);
    const Event event = m_log->of(id).first();
    QCOMPARE(event.signal, signal);
    QVERIFY(event.succeed);
    if (expected.startsWith(QLatin1Char('/')))
        expected = m_server->url(expected); // resolved against the address that redirected
    QCOMPARE(QString::fromUtf8(event.data), expected);
    // The engine does not follow the redirection itself.
    QCOMPARE(m_server->requests().size(), 1);
}

void TestWebService::pictureThatIsNoImage()
{
    m_server->setRoute(QStringLiteral("/photo.png"), HttpResponse::text("<html>", "text/html"));
    const uint id =
        WebService::instance()->getPicture(QUrl(m_server->url(QStringLiteral("/photo.png"))));
    QTRY_COMPARE(m_log->of(id).size(), 1);
    // Bytes that do not decode still count as success, with a null pixmap.
    QVERIFY(m_log->of(id).first().succeed);
    QVERIFY(m_log->of(id).first().pixmap.isNull());
}

void TestWebService::concurrentPicturesKeepTheirIdentifiers()
{
    HttpResponse slow = HttpResponse::text(pngBytes(30, 30, Qt::blue), "image/png");
    // The slow picture is issued first and answered 300 ms late.
    slow.delayMs = 300;
    m_server->setRoute(QStringLiteral("/slow.png"), slow);
    m_server->setRoute(QStringLiteral("/fast.png"),
                       HttpResponse::text(pngBytes(10, 20, Qt::green), "image/png"));

    const uint slowId =
        WebService::instance()->getPicture(QUrl(m_server->url(QStringLiteral("/slow.png"))));
    const uint fastId =
        WebService::instance()->getPicture(QUrl(m_server->url(QStringLiteral("/fast.png"))));
    QVERIFY(slowId != fastId);
    QTRY_COMPARE(m_log->of(slowId).size(), 1);
    // A plain comparison, not a wait: the fast request must already have finished by the time the
    // slow one has.
    QCOMPARE(m_log->of(fastId).size(), 1);
    // The later request finished first; each kept its own picture.
    QCOMPARE(m_log->all().first().id, fastId);
    QCOMPARE(m_log->of(fastId).first().pixmap.size(), QSize(10, 20));
    QCOMPARE(m_log->of(slowId).first().pixmap.size(), QSize(30, 30));
}

void TestWebService::progressCarriesTheRequestIdentifier()
{
    // 256 KiB in eight 32 KiB chunks 60 ms apart spreads the body over about 420 ms, long enough
    // for several progress reports.
    const QByteArray big(256 * 1024, 'x');
    HttpResponse installer = HttpResponse::text(big, "application/octet-stream");
    installer.chunkSize = 32 * 1024;
    installer.chunkIntervalMs = 60; // Qt reports progress at most every 100 ms
    m_server->setRoute(QStringLiteral("/setup.exe"), installer);
    m_server->setRoute(QStringLiteral("/update.html"),
                       HttpResponse::text("{}", "application/json"));

    const uint download =
        WebService::instance()->downloadFile(m_server->url(QStringLiteral("/setup.exe")));
    // A concurrent request, so each progress event must carry the identifier of the request it
    // belongs to.
    const uint update = WebService::instance()->getUpdateInfo(QStringLiteral("1_0_0_1"));
    QTRY_COMPARE(m_log->of(download).size(), 1);
    QTRY_COMPARE(m_log->of(update).size(), 1);
    QCOMPARE(m_log->of(download).first().data.size(), big.size());

    QList<qint64> downloadProgress;
    for (const Event &event : m_log->all()) {
        if (event.signal != QLatin1String("progress"))
            continue;
        // Every progress event belongs to one of the two requests.
        QVERIFY(event.id == download || event.id == update);
        if (event.id == download)
            downloadProgress << event.received;
    }
    // The download's progress is reported at least twice, ends at the full size, and never goes
    // down.
    QVERIFY(downloadProgress.size() >= 2);
    QCOMPARE(downloadProgress.last(), qint64(big.size()));
    QVERIFY(std::is_sorted(downloadProgress.cbegin(), downloadProgress.cend()));
}

void TestWebService::identifiersNeverRepeat()
{
    QSet<uint> seen;
    // Fifty identifiers in a row must all be nonzero and distinct.
    for (int i = 0; i < 50; ++i) {
        const uint id = WebService::instance()->visitUrl(m_server->url(QStringLiteral("/v")));
        QVERIFY(id != 0);
        QVERIFY(!seen.contains(id));
        seen.insert(id);
    }
    // Waiting for all fifty to reach the server leaves none in flight when the server is torn
    // down.
    QTRY_COMPARE(m_server->requests().size(), 50);
}

void TestWebService::oversizedRepliesFail()
{
    QFETCH(QString, kind);
    // Larger than any reply but a download may be.
    const QByteArray huge(WebService::maxReplyBytes(WebService::Picture) + 1024 * 1024, 'x');
    HttpResponse response = HttpResponse::text(huge, "application/octet-stream");
    response.chunkSize = 1024 * 1024;
    response.chunkIntervalMs = 5;
    m_server->setRoute(routeOf(kind), response);
    Event event;
    // Only a download succeeds and gets the whole body; every other kind must fail with no data.
    expectOneFinish(kind, issue(kind, *m_server, routeOf(kind)), kind == QLatin1String("download"),
                    event);
    if (kind == QLatin1String("download"))
        QCOMPARE(event.data.size(), huge.size());
    else if (kind != QLatin1String("visit"))
        QVERIFY(event.data.isEmpty());
}

// QTEST_MAIN rather than the GUI-less form, because QPixmap needs a QGuiApplication.
QTEST_MAIN(TestWebService)
#include "tst_webservice.moc"
