/*
 * Tests the two desktop popups: MessagePopupEx, which shows a message with an optional picture,
 * title and text and closes itself on a timer once the mouse has left, and MessagePopup, which
 * takes a copied link, builds a look-up address on the service and requests an item page for it. A
 * TestHttpServer made once per run becomes the service host through REBATO_SERVICE_HOST and
 * records requests, which requestsOf counts by exact target. m_opened, emptied before each test,
 * records the addresses the popups ask to open. Popups that delete themselves are followed through
 * QPointer after deleteLater has flushed pending deletions.
 */
#include "ClientCall.h"
#include "MessagePopup.h"
#include "MessagePopupEx.h"
#include "SWebBrowser.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "TitleBar.h"
#include "UrlCatcher.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

class TestPopups : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase();
    void init();

    void hoverAndCloseTimer_data();
    void hoverAndCloseTimer();
    void autoCloseWhenAsked();
    void lookUpAddress_data();
    void lookUpAddress();
    void lookUpOpensOnlyWebAddresses_data();
    void lookUpOpensOnlyWebAddresses();
    void ctrlSLooksUp();
    void onlyCancelMsgWindowCloses();
    void titleBarCloseDeletes();
    void escapeCloses();
    void popupsAreToolWindowsWithTitles_data();
    void popupsAreToolWindowsWithTitles();
    void messagePopupShowsWhatItIsGiven_data();
    void messagePopupShowsWhatItIsGiven();

private:
    // Delivers a bare event of the given type straight to the widget, so Enter and Leave reach the
    // popup without moving the real pointer.
    void sendEvent(QWidget *widget, QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    }
    // Counts requests whose target equals the given bytes exactly, query included, so the target
    // must be encoded just as the popup sends it.
    int requestsOf(const QByteArray &target) const
    {
        int count = 0;
        for (const HttpRequest &request : m_server->requests())
            count += request.target == target;
        return count;
    }
    // Runs pending deferred deletions at once, so a popup that has called deleteLater on itself is
    // gone before the next check.
    void deleteLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Owned by the test object through setParent and kept for the whole run.
    TestHttpServer *m_server = nullptr;
    UrlCatcher m_opened;
};

// Set once before any popup is made, so every popup builds its addresses on this server's host and
// port.
void TestPopups::initTestCase()
{
    m_server = new TestHttpServer;
    m_server->setParent(this);
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
}

void TestPopups::init()
{
    m_opened.urls.clear();
}

// Rows differ only in hover history; the timer runs exactly when the last event is a Leave.
void TestPopups::hoverAndCloseTimer_data()
{
    QTest::addColumn<QList<int>>("events"); // QEvent::Enter / QEvent::Leave
    QTest::addColumn<bool>("closes");
    QTest::newRow("never entered") << QList<int>{} << false;
    QTest::newRow("entered, still inside") << QList<int>{QEvent::Enter} << false;
    QTest::newRow("entered and left") << QList<int>{QEvent::Enter, QEvent::Leave} << true;
    QTest::newRow("left and came back")
        << QList<int>{QEvent::Enter, QEvent::Leave, QEvent::Enter} << false;
    QTest::newRow("came back and left again")
        << QList<int>{QEvent::Enter, QEvent::Leave, QEvent::Enter, QEvent::Leave} << true;
}

void TestPopups::hoverAndCloseTimer()
{
    QFETCH(QList<int>, events);
    QFETCH(bool, closes);
    // Guarded pointer, since the popup deletes itself when its timer fires.
    QPointer<MessagePopupEx> popup = new MessagePopupEx;
    popup->setText(QStringLiteral("text"));
    popup->showPopup(false);
    auto *timer = popup->findChild<QTimer *>(QStringLiteral("closeTimer"));
    for (int type : events)
        sendEvent(popup, QEvent::Type(type));
    // The program waits 5 seconds after the mouse left.
    QCOMPARE(timer->isActive(), closes);
    if (closes)
        QCOMPARE(timer->interval(), PopupBase::kCloseDelayMs);

    // The same sequence with a short delay, to see it close.
    delete popup;
    popup = new MessagePopupEx;
    popup->setCloseDelay(30);
    popup->showPopup(false);
    for (int type : events)
        sendEvent(popup, QEvent::Type(type));
    // 150 ms is five times the 30 ms delay, enough for the timer to fire and queue the deletion.
    QTest::qWait(150);
    // Flushes that deletion, so the guarded pointer turns null only if the popup closed.
    deleteLater();
    QCOMPARE(popup.isNull(), closes);
    // When the popup already deleted itself the pointer is null and this does nothing.
    delete popup;
}

void TestPopups::autoCloseWhenAsked()
{
    QPointer<MessagePopupEx> popup = new MessagePopupEx;
    popup->setCloseDelay(30);
    // Passing true starts the close countdown at once, with no hover; QTRY_VERIFY keeps the event
    // loop turning until the popup is gone.
    popup->showPopup(true);
    QTRY_VERIFY(popup.isNull());
}

// Each row gives the copied link, the login token and the query the look-up address must end with:
// link and token are percent-encoded whole, so '+' becomes %2B, '&' %26, '#' %23 and a space %20,
// and an empty token leaves "token=" with nothing after it.
void TestPopups::lookUpAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("plain, logged out")
        << "https://item.taobao.com/item.htm?id=1"
        << "" << QByteArray("url=https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D1&token=");
    QTest::newRow("delimiters and non-ASCII, with token")
        << QStringLiteral("http://a.tmall.com/i1.htm?x=1&y=中 #") << "t0k"
        << QByteArray(
               "url=http%3A%2F%2Fa.tmall.com%2Fi1.htm%3Fx%3D1%26y%3D%E4%B8%AD%20%23&token=t0k");
    QTest::newRow("delimiters in the token")
        << "https://item.taobao.com/item.htm?id=1"
        << "a+b&c=d#e"
        << QByteArray("url=https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D1"
                      "&token=a%2Bb%26c%3Dd%23e");
}

void TestPopups::lookUpAddress()
{
    QFETCH(QString, link);
    QFETCH(QString, token);
    QFETCH(QByteArray, query);
    // Derived from the query: the part before "&token=" with its leading "url=" cut off, so the
    // first row gives "/client2/item.html?url=https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D1".
    const QByteArray itemPage =
        "/client2/item.html?url=" + query.left(query.indexOf("&token=")).mid(4);
    // The server keeps its requests across rows and tests, so only the rise from this baseline
    // counts.
    const int itemPageRequests = requestsOf(itemPage);
    auto *popup = new MessagePopup;
    popup->token = token;
    popup->setLink(link);
    QCOMPARE(popup->lookUpUrl().toEncoded(),
             m_server->url(QStringLiteral("/search.html?")).toLatin1() + query);
    QCOMPARE(popup->lookUpUrl().path(), QStringLiteral("/search.html"));
    // The item page gets the same encoded link, without a token.
    QTRY_COMPARE(requestsOf(itemPage), itemPageRequests + 1);
    popup->showPopup(false);
    // The look-up button opens exactly the address lookUpUrl reports, once.
    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("lookUpBtn")), Qt::LeftButton);
    QCOMPARE(m_opened.urls.size(), 1);
    QCOMPARE(m_opened.urls.first(), popup->lookUpUrl());
    deleteLater();
}

// Only http and https addresses with a host may be opened; a file, script, custom scheme, missing
// host or missing scheme must open nothing.
void TestPopups::lookUpOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << "http://example.com/news?id=3" << true;
    QTest::newRow("https") << "https://example.com/" << true;
    QTest::newRow("file") << "file:///etc/passwd?token=abc" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("other program's scheme") << "rebato://install" << false;
    QTest::newRow("no host") << "http:///news" << false;
    QTest::newRow("no scheme") << "example.com/news" << false;
}

void TestPopups::lookUpOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    // Catches the other schemes as well, so an address handed over under any of them is counted
    // and the sum is 1 only for rows that may open.
    UrlCatcher others({QStringLiteral("https"), QStringLiteral("file"),
                       QStringLiteral("javascript"), QStringLiteral("rebato")});
    QPointer<MessagePopupEx> popup = new MessagePopupEx;
    popup->setUrl(address);
    popup->showPopup(false);
    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("lookUpBtn")), Qt::LeftButton);
    QCOMPARE(m_opened.urls.size() + others.urls.size(), opens ? 1 : 0);
    // The popup is done either way.
    deleteLater();
    QVERIFY(popup.isNull());
}

void TestPopups::ctrlSLooksUp()
{
    QPointer<MessagePopupEx> popup = new MessagePopupEx;
    // The address has two question marks and a token; it must be opened as given, not rebuilt.
    popup->setUrl(QStringLiteral("http://example.com/news?id=3?token=abc"));
    popup->showPopup(false);
    // The popup shows without activating itself, so it is activated here before the shortcut can
    // reach it.
    popup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(popup));
    // Through the window system, where shortcuts are matched.
    QTest::keyClick(popup->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    // A shortcut clicks its button as an animated click, a moment later.
    QTRY_COMPARE(m_opened.urls,
                 QList<QUrl>{QUrl(QStringLiteral("http://example.com/news?id=3?token=abc"))});
    deleteLater();
    QVERIFY(popup.isNull());
}

// Only CancelMsgWindow, spelled exactly and called from the service's own origin, closes the
// popup; wrong case, another name, a trailing space and another site's origin must all leave it
// open.
void TestPopups::onlyCancelMsgWindowCloses()
{
    QPointer<MessagePopup> popup = new MessagePopup;
    popup->showPopup(false);
    ClientCall *bridge = popup->pane()->clientCall();
    const QUrl service(QStringLiteral("http://") + m_server->hostAndPort());
    // Invokes the bridge, then runs the queued call and any deferred deletions, so a close the
    // call causes has happened before the check.
    const auto call = [bridge](const QUrl &origin, const QString &fun) {
        bridge->invoke(origin, fun, QString());
        QCoreApplication::sendPostedEvents(bridge, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const char *name : {"cancelMsgWindow", "OpenUrlx", "CancelMsgWindow "})
        call(service, QLatin1String(name));
    // The right call from a frame of another site.
    call(QUrl(QStringLiteral("http://ads.example.com")), QStringLiteral("CancelMsgWindow"));
    QVERIFY(popup && popup->isVisible());

    // This call is not flushed, so the popup stays shown until the event loop runs the queued
    // close.
    bridge->invoke(service, QStringLiteral("CancelMsgWindow"), QStringLiteral("x"));
    QVERIFY(popup->isVisible()); // carried out on the next turn of the event loop
    QTRY_VERIFY(popup.isNull());
}

void TestPopups::titleBarCloseDeletes()
{
    QPointer<MessagePopupEx> popup = new MessagePopupEx;
    popup->showPopup(false);
    QCOMPARE(popup->findChild<TitleBar *>()->text(), QStringLiteral("消息提醒"));
    // Closing by the title bar's button deletes the popup and opens nothing.
    QTest::mouseClick(popup->findChild<TitleBar *>()->getCloseBtn(), Qt::LeftButton);
    deleteLater();
    QVERIFY(popup.isNull());
    QVERIFY(m_opened.urls.isEmpty());
}

void TestPopups::escapeCloses()
{
    QPointer<MessagePopupEx> popup = new MessagePopupEx;
    popup->showPopup(false);
    // Escape hides the popup at once; the deletion follows with the flush.
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    deleteLater();
    QVERIFY(popup.isNull());
    QVERIFY(m_opened.urls.isEmpty());
}

void TestPopups::popupsAreToolWindowsWithTitles_data()
{
    QTest::addColumn<bool>("linkPopup");
    QTest::addColumn<QString>("title");
    QTest::newRow("link popup") << true << "复制链接成功,去购物拿返利 - 瑞返宝";
    QTest::newRow("message popup") << false << "消息提醒 - 瑞返宝";
}

// The desktop shows the popups by a real name, keeps them out of the task
// bar and the window switcher, and they do not take the keyboard.
void TestPopups::popupsAreToolWindowsWithTitles()
{
    QFETCH(bool, linkPopup);
    QFETCH(QString, title);
    std::unique_ptr<PopupBase> popup;
    if (linkPopup)
        popup = std::make_unique<MessagePopup>();
    else
        popup = std::make_unique<MessagePopupEx>();
    QCOMPARE(popup->windowTitle(), title);
    const Qt::WindowFlags flags = popup->windowFlags();
    // Compares the whole type field: Tool shares bits with Popup and Dialog, so a flag test would
    // not tell them apart.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Without activation the popup does not take keyboard focus from the window the user is in.
    QVERIFY(popup->testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestPopups::messagePopupShowsWhatItIsGiven_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("text");
    // The text is present in every row; picture and title are added in turn.
    QTest::newRow("text only") << false << false << true;
    QTest::newRow("title and text") << false << true << true;
    QTest::newRow("everything") << true << true << true;
}

void TestPopups::messagePopupShowsWhatItIsGiven()
{
    QFETCH(bool, picture);
    QFETCH(bool, title);
    QFETCH(bool, text);
    MessagePopupEx popup;
    if (picture) {
        QPixmap pixmap(40, 40);
        pixmap.fill(Qt::red);
        popup.setPixmap(pixmap);
    }
    if (title)
        popup.setTitle(QStringLiteral("返利到账"));
    if (text)
        popup.setText(QStringLiteral("您有一笔返利已到账"));
    popup.showPopup(false);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    auto *icon = popup.findChild<QLabel *>(QStringLiteral("iconLabel"));
    auto *titleLabel = popup.findChild<QLabel *>(QStringLiteral("titleLabel"));
    auto *textEdit = popup.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    // Each part is shown only when it was set.
    QCOMPARE(icon->isVisible(), picture);
    QCOMPARE(titleLabel->isVisible(), title);
    QCOMPARE(textEdit->isVisible(), text);
    QCOMPARE(textEdit->toPlainText(), QStringLiteral("您有一笔返利已到账"));
    // Hidden parts take no room: the text starts at the frame's left edge.
    if (!picture)
        QVERIFY(textEdit->mapTo(&popup, QPoint()).x() < 20);
    // The popup keeps one fixed size whichever parts are shown.
    QCOMPARE(popup.size(), QSize(299, 210));
}

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
