/*
 * Exercises MessageMgr against a local TestHttpServer. Each test scripts JSON replies at
 * kMessagePath and checks two things: the UserMessage queue the manager builds, and the
 * MessagePopupEx popups it shows. An application-wide event filter records every popup's Show
 * event into m_shown and m_events. watch() adds "tick", "messages" and "picture" entries from the
 * manager's popup timer and WebService signals, so tests can assert the exact order of replies,
 * ticks, picture arrivals and shows. init() builds a fresh server and log context for each test.
 * cleanup() closes remaining popups, flushes deferred deletes and only then drops the server.
 * setIntervals takes the poll interval first and the popup interval second.
 */
#include "MessageMgr.h"
#include "MessagePopupEx.h"
#include "SkinPath.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "WebService.h"

#include <QBuffer>
#include <QLabel>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Every test routes this path on m_server. Later tests replace the route mid-test to give a second
// login a different reply.
const QString kMessagePath = QStringLiteral("/client/usermsg.html");
// Long enough never to fire within a test that does not ask for polling.
constexpr int kNoPollMs = 600000;

// total is passed separately from the list so the two can disagree. For example, envelope(2, {a,
// b}) yields {"result":"success","data":{"total":2,"list":[a,b]}}.
QByteArray envelope(int total, const QList<QByteArray> &entries,
                    const QByteArray &result = "success")
{
    QByteArray list;
    // Commas go between entries only, never before the first, so an empty list stays "[]".
    for (const QByteArray &entry : entries)
        list += (list.isEmpty() ? "" : ",") + entry;
    return "{\"result\":\"" + result + "\",\"data\":{\"total\":" + QByteArray::number(total)
           + ",\"list\":[" + list + "]}}";
}

// The manager queues a news entry's title and url as newsTitle and newsUrl, not as title and url,
// as the expected rows show.
QByteArray news(const QByteArray &title, const QByteArray &url = "http://h/news.html")
{
    return "{\"type\":\"news\",\"title\":\"" + title + "\",\"summary\":\"about " + title
           + "\",\"url\":\"" + url + "\"}";
}

// An error entry has no summary; it is queued as errorTitle and errorUrl only.
QByteArray error(const QByteArray &title, const QByteArray &url)
{
    return "{\"type\":\"error\",\"title\":\"" + title + "\",\"url\":\"" + url + "\"}";
}

// imageurl becomes the message's pictureUrl. time is parsed into UserMessage::time, which
// notifyTime checks.
QByteArray notify(const QByteArray &title, const QByteArray &imageUrl,
                  const QByteArray &time = "2024-05-06 07:08")
{
    return "{\"type\":\"notify\",\"title\":\"" + title + "\",\"summary\":\"about " + title
           + "\",\"url\":\"http://h/notify.html\",\"imageurl\":\"" + imageUrl + "\",\"time\":\""
           + time + "\"}";
}

// A type the manager drops: the rows expecting it queued list nothing for it.
const QByteArray kAlipay = "{\"type\":\"alipay\",\"title\":\"paid\",\"url\":\"http://h/pay\"}";

// The fields a message holds, the empty ones left out.
QString describe(const UserMessage &message)
{
    QStringList parts{message.type};
    const auto add = [&parts](const char *name, const QString &value) {
        if (!value.isEmpty())
            parts.append(QLatin1String(name) + QLatin1Char('=') + value);
    };
    add("title", message.title);
    add("summary", message.summary);
    add("url", message.url);
    add("pictureUrl", message.pictureUrl);
    add("errorTitle", message.errorTitle);
    add("errorUrl", message.errorUrl);
    add("newsTitle", message.newsTitle);
    add("newsUrl", message.newsUrl);
    return parts.join(QStringLiteral("; "));
}

// The three fields reach the message request as the query values userid, username and token, as
// newLoginDiscardsTheQueue checks.
UserData user(const QString &userid, const QString &username, const QString &token)
{
    UserData data;
    data.userid = userid;
    data.username = username;
    data.token = token;
    return data;
}

// Both sides of a picture comparison go through this, so a difference in stored pixel format alone
// cannot fail a QCOMPARE.
QImage normalized(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// An 8x8 single-colour PNG encoded in memory. Being solid, one pixel is enough to tell which
// picture a popup got.
QByteArray png(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// status lets a row serve a valid body with an HTTP error, such as the 500 row.
HttpResponse json(const QByteArray &body, int status = 200)
{
    HttpResponse response = HttpResponse::text(body, "application/json");
    response.status = status;
    return response;
}

} // namespace

class TestMessageMgr : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before creating the application object, so the profile setup
    // precedes every test.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void queuedFromReply_data();
    void queuedFromReply();
    void notifyTime_data();
    void notifyTime();
    void popupsInQueueOrder();
    void notifyWaitsForItsPicture();
    void pictureFallsBackToMessageIcon_data();
    void pictureFallsBackToMessageIcon();
    void withoutAnyPictureTheQueueGoesOn();
    void lateReplyAfterStopIsIgnored();
    void newLoginDiscardsTheQueue_data();
    void newLoginDiscardsTheQueue();
    void latePictureIsNotGivenToTheNextUser();
    void twoPollsQueueTheSameMessageTwice();
    void popupsOnScreenAreBounded();

protected:
    // Always returns false, so the popups still receive every event it watches.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Logs the manager's popup ticks and the engine's replies to it into
    // m_events, next to the popups being shown. Call after start(): the
    // manager's own slots run before the log's.
    void watch(MessageMgr &manager, int popupMs);
    // Counts recorded requests whose path equals path exactly. It is used to prove a picture or
    // message address was fetched once and not again on later ticks.
    int requestsFor(const QString &path) const;
    // These look up the popup's child widgets by object name; findChild returns null if no child
    // has that name.
    QLabel *icon(MessagePopupEx *popup) const
    {
        return popup->findChild<QLabel *>(QStringLiteral("iconLabel"));
    }
    QLabel *title(MessagePopupEx *popup) const
    {
        return popup->findChild<QLabel *>(QStringLiteral("titleLabel"));
    }
    QTextEdit *text(MessagePopupEx *popup) const
    {
        return popup->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    }

    // Recreated in init(), so each test's request log starts empty.
    std::unique_ptr<TestHttpServer> m_server;
    // Context object for every connection watch() makes. Destroying it in cleanup() drops those
    // connections, so the WebService singleton's signals do not log into a later test.
    std::unique_ptr<QObject> m_logContext;
    // Ordered log of "show", "tick", "messages" and "picture", compared with mid() slices from the
    // first "messages".
    QStringList m_events;
    // QPointer turns a deleted popup into null, which popupsOnScreenAreBounded counts to prove old
    // popups are gone.
    QList<QPointer<MessagePopupEx>> m_shown;
};

void TestMessageMgr::init()
{
    m_server = std::make_unique<TestHttpServer>();
    // Must be set before any MessageMgr starts, since tests expect its requests to arrive at this
    // server.
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    m_logContext = std::make_unique<QObject>();
    m_events.clear();
    m_shown.clear();
    // Popups are top-level widgets the manager creates on its own, so only an application-wide
    // filter sees their Show events.
    qApp->installEventFilter(this);
}

void TestMessageMgr::cleanup()
{
    // The filter is removed first so that closing the leftover popups below adds nothing to
    // m_shown.
    qApp->removeEventFilter(this);
    m_logContext.reset();
    // Any popup a test left open is told its display is done. Otherwise it would stay a top-level
    // widget into the next test.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *popup = qobject_cast<MessagePopupEx *>(widget))
            popup->st_displayDone();
    }
    // Runs pending deleteLater calls now, so closed popups are destroyed before the next test's
    // filter is installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The server goes last, after the popups and the manager's connections are gone.
    m_server.reset();
}

bool TestMessageMgr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *popup = qobject_cast<MessagePopupEx *>(watched)) {
            m_shown.append(popup);
            m_events.append(QStringLiteral("show"));
        }
    }
    return false;
}

void TestMessageMgr::watch(MessageMgr &manager, int popupMs)
{
    // The popup timer is picked out by its interval. Tests that call watch() therefore set the
    // poll interval to kNoPollMs, so only the popup timer can match popupMs.
    for (QTimer *timer : manager.findChildren<QTimer *>()) {
        if (timer->interval() == popupMs) {
            connect(timer, &QTimer::timeout, m_logContext.get(),
                    [this] { m_events.append(QStringLiteral("tick")); });
        }
    }
    WebService *service = WebService::instance();
    // Logged for every reply, including ones the manager ignores, because the connection is to the
    // WebService singleton.
    connect(service, &WebService::sl_getMessageInfoFinished, m_logContext.get(),
            [this] { m_events.append(QStringLiteral("messages")); });
    connect(service, &WebService::getPictureFinished, m_logContext.get(),
            [this] { m_events.append(QStringLiteral("picture")); });
}

int TestMessageMgr::requestsFor(const QString &path) const
{
    int count = 0;
    for (const HttpRequest &request : m_server->requests())
        count += request.path() == path ? 1 : 0;
    return count;
}

// queued holds the expected describe() strings in queue order; an empty list means nothing may be
// queued.
void TestMessageMgr::queuedFromReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("queued");

    const QString n1 = QStringLiteral("news; summary=about N1; newsTitle=N1; newsUrl=http://h/1");
    const QString n2 = QStringLiteral("news; summary=about N2; newsTitle=N2; newsUrl=http://h/2");
    const QString n3 = QStringLiteral("news; summary=about N3; newsTitle=N3; newsUrl=http://h/3");
    const QList<QByteArray> five{news("N1", "http://h/1"), news("N2", "http://h/2"),
                                 news("N3", "http://h/3"), news("N4", "http://h/4"),
                                 news("N5", "http://h/5")};
    // Only the first three entries, N1 to N3, for the rows where total and list length differ.
    const QList<QByteArray> three = five.mid(0, 3);

    // total caps the queue: with five entries and total 3, only N1 to N3 are queued.
    QTest::newRow("total less than the list")
        << 200 << envelope(3, five) << QStringList{n1, n2, n3};
    QTest::newRow("total equal to the list")
        << 200 << envelope(3, three) << QStringList{n1, n2, n3};
    // A total larger than the list does not invent entries: only the three listed are queued.
    QTest::newRow("total more than the list")
        << 200 << envelope(5, three) << QStringList{n1, n2, n3};
    QTest::newRow("only alipay") << 200 << envelope(2, {kAlipay, kAlipay}) << QStringList{};
    QTest::newRow("each type, alipay skipped")
        << 200
        << envelope(4, {notify("T", "http://h/t.png"), kAlipay, error("E", "http://h/e"),
                        news("N1", "http://h/1")})
        << QStringList{QStringLiteral("notify; title=T; summary=about T; url=http://h/notify.html; "
                                      "pictureUrl=http://h/t.png"),
                       QStringLiteral("error; errorTitle=E; errorUrl=http://h/e"), n1};
    // A skipped entry still uses a slot. With total 2 the list is alipay, N1, N2: alipay takes the
    // first slot and N1 the second, so only N1 is queued.
    QTest::newRow("skipped entries count towards total")
        << 200 << envelope(2, {kAlipay, five[0], five[1]}) << QStringList{n1};
    QTest::newRow("unknown type not queued")
        << 200 << envelope(3, {five[0], "{\"type\":\"promo\",\"title\":\"P\"}", five[1]})
        << QStringList{n1, n2};
    // A number in a string field is read as its text, and absent keys leave their fields empty, so
    // describe() shows newsTitle only.
    QTest::newRow("missing keys and numbers")
        << 200 << envelope(1, {"{\"type\":\"news\",\"title\":42}"})
        << QStringList{QStringLiteral("news; newsTitle=42")};
    QTest::newRow("\\u escapes")
        << 200 << envelope(1, {news("\\u8fd4\\u5229", "http://h/1")})
        << QStringList{
               QStringLiteral("news; summary=about 返利; newsTitle=返利; newsUrl=http://h/1")};
    QTest::newRow("raw UTF-8") << 200 << envelope(1, {news("\xe8\xbf\x94", "http://h/1")})
                               << QStringList{QStringLiteral(
                                      "news; summary=about 返; newsTitle=返; newsUrl=http://h/1")};
    // A reply starting with a byte-order mark must still parse and queue N1.
    QTest::newRow("byte-order mark")
        << 200 << QByteArray("\xEF\xBB\xBF") + envelope(1, {news("N1", "http://h/1")})
        << QStringList{n1};
    QByteArray cut = envelope(1, {five[0]});
    // A zero byte is put just before "list". The reply counts as ending there, so no list is read
    // and nothing is queued.
    cut.insert(cut.indexOf("\"list\""), '\0');
    QTest::newRow("zero byte ends the reply") << 200 << cut << QStringList{};
    // Any result other than exactly "success" queues nothing, even with a well-formed list.
    QTest::newRow("result not success")
        << 200 << envelope(1, {five[0]}, "failure") << QStringList{};
    QTest::newRow("result is case-sensitive")
        << 200 << envelope(1, {five[0]}, "Success") << QStringList{};
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << QStringList{};
    // A total of zero, a negative total, or no total at all each queue nothing, though one entry
    // is listed.
    QTest::newRow("total 0") << 200 << envelope(0, {five[0]}) << QStringList{};
    QTest::newRow("total negative") << 200 << envelope(-1, {five[0]}) << QStringList{};
    QTest::newRow("total missing")
        << 200 << QByteArray("{\"result\":\"success\",\"data\":{\"list\":[" + five[0] + "]}}")
        << QStringList{};
    QTest::newRow("HTTP error") << 500 << envelope(1, {five[0]}) << QStringList{};
}

// The queue is read as soon as the reply signal fires, so queuing must have happened by the time
// the signal is handled.
void TestMessageMgr::queuedFromReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, queued);
    m_server->setRoute(kMessagePath, json(body, status));

    MessageMgr manager;
    manager.setIntervals(kNoPollMs, kNoPollMs);
    QSignalSpy replies(WebService::instance(), &WebService::sl_getMessageInfoFinished);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));
    // wait() returns false on timeout, failing the test if no reply ever arrives.
    QVERIFY(replies.wait());

    QStringList described;
    for (const UserMessage &message : manager.queue())
        described.append(describe(message));
    QCOMPARE(described, queued);
}

void TestMessageMgr::notifyTime_data()
{
    QTest::addColumn<QByteArray>("time");
    // A valid expected time is compared exactly; now true instead requires a time taken during the
    // test.
    QTest::addColumn<QDateTime>("expected"); // invalid with `now` false: no time
    QTest::addColumn<bool>("now");
    QTest::newRow("given") << QByteArray("2024-05-06 07:08")
                           << QDateTime(QDate(2024, 5, 6), QTime(7, 8)) << false;
    QTest::newRow("empty: the current time") << QByteArray() << QDateTime() << true;
    // A time in another format leaves the queued time invalid rather than falling back to the
    // current time.
    QTest::newRow("other format") << QByteArray("06.05.2024 07:08") << QDateTime() << false;
}

void TestMessageMgr::notifyTime()
{
    QFETCH(QByteArray, time);
    QFETCH(QDateTime, expected);
    QFETCH(bool, now);
    m_server->setRoute(kMessagePath, json(envelope(1, {notify("T", "http://h/t.png", time)})));

    MessageMgr manager;
    manager.setIntervals(kNoPollMs, kNoPollMs);
    // Taken before start(), so a time stamped when the reply is handled must fall between this and
    // the check below.
    const QDateTime before = QDateTime::currentDateTime();
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));
    QTRY_COMPARE(manager.queue().size(), 1);
    const QDateTime queued = manager.queue().first().time;
    if (now) {
        QVERIFY2(before <= queued && queued <= QDateTime::currentDateTime(),
                 qPrintable(queued.toString(Qt::ISODateWithMs)));
    } else {
        QCOMPARE(queued, expected);
    }
}

void TestMessageMgr::popupsInQueueOrder()
{
    // Only addresses on the service get the user's token.
    const QByteArray onService = m_server->url(QStringLiteral("/news/1.html")).toLatin1();
    const QByteArray withQuery = m_server->url(QStringLiteral("/n?a=1&b=2")).toLatin1();
    m_server->setRoute(kMessagePath, json(envelope(3, {news("N1", onService),
                                                       error("E1", "http://h/err.html?id=7"),
                                                       news("N2", withQuery)})));
    const int popupMs = 50;
    MessageMgr manager;
    manager.setIntervals(kNoPollMs, popupMs);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk-9")));
    // Called after start(), as watch() requires, so the manager's timer slot runs before the
    // logging one.
    watch(manager, popupMs);
    QTRY_COMPARE(m_shown.size(), 3);

    // One popup a tick, from the first tick after the reply on.
    const qsizetype replied = m_events.indexOf(QStringLiteral("messages"));
    QVERIFY(replied >= 0);
    // Within one tick the "show" is logged before the "tick", because the manager's slot runs
    // first. So each show-then-tick pair is one tick, and the first popup comes on the first tick
    // after the reply.
    QCOMPARE(m_events.mid(replied, 7),
             (QStringList{"messages", "show", "tick", "show", "tick", "show", "tick"}));
    // Showing a message takes it off the queue, so it is empty once all three have been shown.
    QVERIFY(manager.queue().isEmpty());

    // An error popup hides its title, shows errorTitle as its text and uses the error.png skin
    // picture. News popups show title and summary with no picture.
    struct Expected
    {
        QString title;
        QString text;
        QString lookUp;
        QString picture; // skin file, or empty for none
    };
    const QList<Expected> expected{
        {"N1", "about N1", QString::fromLatin1(onService) + "?token=tk-9", ""},
        {"", "E1", "http://h/err.html?id=7", "error.png"},
        {"N2", "about N2", QString::fromLatin1(withQuery) + "&token=tk-9", ""},
    };
    for (int i = 0; i < expected.size(); ++i) {
        MessagePopupEx *popup = m_shown.at(i);
        QVERIFY(popup && popup->isVisible());
        // Compared as QUrl so differences in how the query is encoded do not matter.
        QCOMPARE(popup->lookUpUrl(), QUrl(expected[i].lookUp, QUrl::TolerantMode));
        QCOMPARE(title(popup)->isHidden(), expected[i].title.isEmpty());
        QCOMPARE(title(popup)->text(), expected[i].title);
        QVERIFY(!text(popup)->isHidden());
        QCOMPARE(text(popup)->toPlainText(), expected[i].text);
        QCOMPARE(icon(popup)->isHidden(), expected[i].picture.isEmpty());
        if (!expected[i].picture.isEmpty()) {
            QCOMPARE(normalized(icon(popup)->pixmap()),
                     normalized(QPixmap(skinFile(expected[i].picture))));
        }
    }
}

void TestMessageMgr::notifyWaitsForItsPicture()
{
    const QByteArray picture = png(Qt::red);
    HttpResponse pictureResponse = HttpResponse::text(picture, "image/png");
    // 200 ms spans about four 50 ms ticks. No ticks logged between the request and the picture
    // shows that ticking pauses while it is pending.
    pictureResponse.delayMs = 200; // a few popup ticks
    m_server->setRoute(QStringLiteral("/pic.png"), pictureResponse);
    m_server->setRoute(kMessagePath,
                       json(envelope(1, {notify("T", m_server->url("/pic.png").toLatin1())})));
    const int popupMs = 50;
    MessageMgr manager;
    manager.setIntervals(kNoPollMs, popupMs);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));
    watch(manager, popupMs);

    // The picture is requested before anything is shown, and nothing shows while the reply is
    // delayed.
    QTRY_COMPARE(requestsFor(QStringLiteral("/pic.png")), 1);
    QVERIFY(m_shown.isEmpty());
    QTRY_COMPARE(m_shown.size(), 1);

    // The tick after the reply asks for the picture; no tick comes until the
    // picture is there, and the next one shows the message.
    const qsizetype replied = m_events.indexOf(QStringLiteral("messages"));
    QVERIFY(replied >= 0);
    QCOMPARE(m_events.mid(replied, 5),
             (QStringList{"messages", "tick", "picture", "show", "tick"}));
    // Still one request after the show, so later ticks did not fetch it again.
    QCOMPARE(requestsFor(QStringLiteral("/pic.png")), 1);

    MessagePopupEx *popup = m_shown.first();
    QCOMPARE(title(popup)->text(), QStringLiteral("T"));
    QCOMPARE(text(popup)->toPlainText(), QStringLiteral("about T"));
    // Another site's address gets no token.
    QCOMPARE(popup->lookUpUrl(), QUrl(QStringLiteral("http://h/notify.html")));
    QVERIFY(!icon(popup)->isHidden());
    QImage served;
    QVERIFY(served.loadFromData(picture));
    // The popup must show the served picture itself, decoded from the same bytes.
    QCOMPARE(normalized(icon(popup)->pixmap()), served.convertToFormat(QImage::Format_ARGB32));
}

void TestMessageMgr::pictureFallsBackToMessageIcon_data()
{
    QTest::addColumn<QString>("imagePath"); // empty: no image address at all
    QTest::addColumn<bool>("served");       // otherwise 404
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("404") << QStringLiteral("/gone.png") << false << QByteArray();
    QTest::newRow("not an image") << QStringLiteral("/pic.png") << true
                                  << QByteArray("<html>no picture here</html>");
    QTest::newRow("empty address") << QString() << false << QByteArray();
}

void TestMessageMgr::pictureFallsBackToMessageIcon()
{
    QFETCH(QString, imagePath);
    QFETCH(bool, served);
    QFETCH(QByteArray, body);
    // Without a route the server answers 404, which covers the first row.
    if (served)
        m_server->setRoute(imagePath, HttpResponse::text(body, "image/png"));
    // For the empty row the notify entry gets an empty imageurl, so there is no address to fetch.
    const QByteArray address =
        imagePath.isEmpty() ? QByteArray() : m_server->url(imagePath).toLatin1();
    m_server->setRoute(kMessagePath, json(envelope(1, {notify("T", address)})));
    MessageMgr manager;
    manager.setIntervals(kNoPollMs, 50);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));

    QTRY_COMPARE(m_shown.size(), 1);
    MessagePopupEx *popup = m_shown.first();
    // Each failure mode ends with the skin's messageIcon.png in place of the message's own
    // picture.
    QVERIFY(!icon(popup)->isHidden());
    QCOMPARE(normalized(icon(popup)->pixmap()),
             normalized(QPixmap(skinFile(QStringLiteral("messageIcon.png")))));
    QVERIFY(manager.queue().isEmpty());
    // Asked once, not again for every tick.
    if (!imagePath.isEmpty())
        QCOMPARE(requestsFor(imagePath), 1);
}

// Neither the message's picture nor the fallback picture can be had: the
// message shows without one, once, and the next follows.
void TestMessageMgr::withoutAnyPictureTheQueueGoesOn()
{
    m_server->setRoute(kMessagePath,
                       json(envelope(2, {notify("T", m_server->url("/gone.png").toLatin1()),
                                         news("N1", "http://h/1")})));
    MessageMgr manager;
    manager.setIntervals(kNoPollMs, 50);
    // The fallback is pointed at a file that does not exist, so neither picture can be loaded.
    manager.setFallbackPicture(QStringLiteral("/nonexistent/messageIcon.png"));
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));

    QTRY_COMPARE(m_shown.size(), 2);
    QCOMPARE(title(m_shown[0])->text(), QStringLiteral("T"));
    // The notify still shows, with its icon hidden rather than blank, and N1 follows on a later
    // tick.
    QVERIFY(icon(m_shown[0])->isHidden());
    QCOMPARE(title(m_shown[1])->text(), QStringLiteral("N1"));
    QTest::qWait(200); // a few more ticks
    // After more ticks the failed address has still been asked for only once.
    QCOMPARE(requestsFor(QStringLiteral("/gone.png")), 1);
}

void TestMessageMgr::lateReplyAfterStopIsIgnored()
{
    HttpResponse slow = json(envelope(1, {news("N1")}));
    // 300 ms leaves time to stop the manager after the server has the request but before the reply
    // arrives.
    slow.delayMs = 300;
    m_server->setRoute(kMessagePath, slow);
    MessageMgr manager;
    manager.setIntervals(kNoPollMs, 50);
    QSignalSpy replies(WebService::instance(), &WebService::sl_getMessageInfoFinished);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));
    // stop() is called only once the request has reached the server, so the reply is still in
    // flight.
    QTRY_COMPARE(requestsFor(kMessagePath), 1);
    manager.stop();

    QVERIFY(replies.wait());
    // The second signal argument reports the reply as successful, so an empty queue here is due to
    // stop() alone.
    QVERIFY(replies.first().at(1).toBool()); // the reply itself was fine
    QVERIFY(manager.queue().isEmpty());
    QTest::qWait(150); // a few popup ticks, had the timer kept running
    QVERIFY(m_shown.isEmpty());
}

void TestMessageMgr::newLoginDiscardsTheQueue_data()
{
    QTest::addColumn<bool>("logOutFirst");
    QTest::newRow("logged out, then in") << true;
    QTest::newRow("logged in again") << false;
}

void TestMessageMgr::newLoginDiscardsTheQueue()
{
    QFETCH(bool, logOutFirst);
    m_server->setRoute(kMessagePath, json(envelope(2, {news("A1"), news("A2")})));
    MessageMgr manager;
    manager.setIntervals(kNoPollMs, kNoPollMs);
    // Both intervals are far off, so A1 and A2 stay queued until the second start().
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk-a")));
    QTRY_COMPARE(manager.queue().size(), 2);

    m_server->setRoute(kMessagePath, json(envelope(1, {news("B1")})));
    if (logOutFirst)
        manager.stop();
    QSignalSpy replies(WebService::instance(), &WebService::sl_getMessageInfoFinished);
    // The username holds a space, non-ASCII text and an ampersand, so it must be encoded in the
    // query to come back whole.
    manager.start(user(QStringLiteral("8"), QStringLiteral("李 四&x"), QStringLiteral("tk-b")));
    // Nothing of the first user's stays, even before the reply.
    QVERIFY(manager.queue().isEmpty());
    QVERIFY(replies.wait());

    // Exactly two message requests: one for each start(), with no extra poll in between.
    QCOMPARE(requestsFor(kMessagePath), 2);
    const HttpRequest &request = m_server->requests().last();
    QCOMPARE(request.queryValue(QStringLiteral("userid")), QStringLiteral("8"));
    QCOMPARE(request.queryValue(QStringLiteral("username")), QStringLiteral("李 四&x"));
    QCOMPARE(request.queryValue(QStringLiteral("token")), QStringLiteral("tk-b"));
    QCOMPARE(manager.queue().size(), 1);
    QCOMPARE(manager.queue().first().newsTitle, QStringLiteral("B1"));
}

void TestMessageMgr::latePictureIsNotGivenToTheNextUser()
{
    // The first user's picture comes after the second user's message has been
    // queued and before its first popup tick.
    HttpResponse slowRed = HttpResponse::text(png(Qt::red), "image/png");
    slowRed.delayMs = 300;
    m_server->setRoute(QStringLiteral("/a.png"), slowRed);
    m_server->setRoute(QStringLiteral("/b.png"), HttpResponse::text(png(Qt::blue), "image/png"));
    m_server->setRoute(kMessagePath,
                       json(envelope(1, {notify("A", m_server->url("/a.png").toLatin1())})));
    MessageMgr manager;
    // Ticks come 600 ms apart, while a.png takes 300 ms. The first user's picture therefore
    // arrives after the second user's message is queued and before its first tick.
    manager.setIntervals(kNoPollMs, 600);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk-a")));
    QTRY_COMPARE(requestsFor(QStringLiteral("/a.png")), 1);

    m_server->setRoute(kMessagePath,
                       json(envelope(1, {notify("B", m_server->url("/b.png").toLatin1())})));
    manager.stop();
    // The restart comes while a.png is still delayed on the server.
    manager.start(user(QStringLiteral("8"), QStringLiteral("bob"), QStringLiteral("tk-b")));

    QTRY_COMPARE(m_shown.size(), 1);
    QCOMPARE(requestsFor(QStringLiteral("/b.png")), 1);
    MessagePopupEx *popup = m_shown.first();
    QCOMPARE(title(popup)->text(), QStringLiteral("B"));
    // png() is solid, so blue at one pixel shows the popup got b.png rather than the late red
    // picture.
    QCOMPARE(normalized(icon(popup)->pixmap()).pixelColor(0, 0), QColor(Qt::blue));
}

void TestMessageMgr::twoPollsQueueTheSameMessageTwice()
{
    m_server->setRoute(kMessagePath, json(envelope(1, {news("N1")})));
    MessageMgr manager;
    // Polls every 200 ms with popups never ticking, so the queue only grows.
    manager.setIntervals(200, kNoPollMs);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk")));
    QTRY_COMPARE(manager.queue().size(), 2);
    // At least two: a third poll may already be out by the time the queue reaches two.
    QVERIFY(requestsFor(kMessagePath) >= 2);
    // No de-duplication: the second poll queues a message identical to the first.
    QCOMPARE(describe(manager.queue().at(1)), describe(manager.queue().at(0)));
    QCOMPARE(manager.queue().at(0).newsTitle, QStringLiteral("N1"));
}

// However many messages come, at most a few popups are on screen: each new
// one closes the oldest, which is gone for good.
void TestMessageMgr::popupsOnScreenAreBounded()
{
    QList<QByteArray> messages;
    for (int i = 1; i <= 7; ++i)
        messages << news(QByteArray("N") + QByteArray::number(i), "http://h/n.html");
    m_server->setRoute(kMessagePath, json(envelope(int(messages.size()), messages)));
    MessageMgr manager;
    // Popups tick every 30 ms, so all seven are shown quickly one after another.
    manager.setIntervals(kNoPollMs, 30);
    manager.start(user(QStringLiteral("7"), QStringLiteral("ann"), QStringLiteral("tk-9")));
    QTRY_COMPARE(m_shown.size(), 7);
    // Runs pending deletions so closed popups turn their QPointer entries to null before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList onScreen;
    for (const QPointer<MessagePopupEx> &popup : std::as_const(m_shown)) {
        if (popup && popup->isVisible())
            onScreen << title(popup)->text();
    }
    // Of the seven shown, only the latest three are still visible, in the order they were shown.
    QCOMPARE(onScreen, (QStringList{"N5", "N6", "N7"}));
    // The other four, 7 minus 3, have been deleted, not merely hidden.
    QCOMPARE(std::count(m_shown.cbegin(), m_shown.cend(), nullptr), 4); // deleted
}

// Generates main(), which calls initMain before creating the application and running every private
// slot as a test.
QTEST_MAIN(TestMessageMgr)
#include "tst_messagemgr.moc"
