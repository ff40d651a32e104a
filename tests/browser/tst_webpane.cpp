#include "BrowserTestPages.h"
#include "BrowserTestUtil.h"
#include "CWebPage.h"
#include "ClientCall.h"
#include "SWebBrowser.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "WebAxWidget.h"

#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::loadAndWait;
using BrowserTestUtil::waitUntil;

class TestWebPane : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void paneWaitsUntilTheFirstDocument();
    void paneKeepsWaitingWhileNothingLoads();
    void paneLoadsOnceTheServerAnswers();
    void servedDocumentsAreLeftAlone_data();
    void servedDocumentsAreLeftAlone();
    void animationRunsOnlyWhileTheWaitingPaneIsShown();
    void paneGivesItsControlAndBridge();
    void callPageFunction_data();
    void callPageFunction();
    void callWithoutFunctionChangesNothing();
    void callWithoutDocument();

private:
    int currentPage(SWebBrowser &pane) const
    {
        return pane.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex();
    }
    QMovie *waitMovie(SWebBrowser &pane) const
    {
        return pane.findChild<QLabel *>(QStringLiteral("label"))->movie();
    }
    // Requests for the page itself, not for its icon.
    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const HttpRequest &request : m_server->requests())
            count += request.path() == path;
        return count;
    }
    QLabel *statusLine(SWebBrowser &pane) const
    {
        return pane.findChild<QLabel *>(QStringLiteral("statusLine"));
    }

    std::unique_ptr<TestHttpServer> m_server;
};

void TestWebPane::init()
{
    m_server = std::make_unique<TestHttpServer>();
    BrowserTestPages::install(*m_server);
}

void TestWebPane::cleanup()
{
    m_server.reset();
}

void TestWebPane::paneWaitsUntilTheFirstDocument()
{
    SWebBrowser pane;
    pane.show();
    QCOMPARE(currentPage(pane), 1);
    QVERIFY(waitMovie(pane));
    QCOMPARE(waitMovie(pane)->state(), QMovie::Running);
    QCOMPARE(pane.findChild<QLabel *>(QStringLiteral("label"))->size(), QSize(39, 39));

    QSignalSpy complete(pane.webAxWidget(), &WebAxWidget::DocumentComplete);
    pane.callControl(QStringLiteral("Navigate(const QString&)"),
                     m_server->url(QStringLiteral("/plain.html")));
    QTRY_COMPARE(complete.count(), 1);
    QCOMPARE(currentPage(pane), 0);
    QCOMPARE(waitMovie(pane)->state(), QMovie::NotRunning);

    // Later navigations and refreshes keep the page in view.
    pane.callControl(QStringLiteral("Navigate(const QString&)"),
                     m_server->url(QStringLiteral("/other.html")));
    QCOMPARE(currentPage(pane), 0);
    QTRY_COMPARE(complete.count(), 2);
    pane.callControl(QStringLiteral("Refresh()"));
    QCOMPARE(currentPage(pane), 0);
    QTRY_COMPARE(complete.count(), 3);
    QCOMPARE(currentPage(pane), 0);
    QCOMPARE(waitMovie(pane)->state(), QMovie::NotRunning);
}

void TestWebPane::paneKeepsWaitingWhileNothingLoads()
{
    SWebBrowser pane;
    pane.show();
    QSignalSpy finished(pane.webAxWidget()->page(), &QWebEnginePage::loadFinished);
    const QString unreachable = m_server->url(QStringLiteral("/plain.html"));
    m_server.reset();
    pane.callControl(QStringLiteral("Navigate(const QString&)"), unreachable);
    QVERIFY(finished.wait(20000));
    QCOMPARE(currentPage(pane), 1);
    QCOMPARE(waitMovie(pane)->state(), QMovie::Running);
}

// The network or the service comes up after the client: the pane tries
// again by itself and shows why it is still waiting.
void TestWebPane::paneLoadsOnceTheServerAnswers()
{
    const quint16 port = m_server->port();
    const QString address = m_server->url(QStringLiteral("/plain.html"));
    m_server.reset();
    SWebBrowser pane;
    pane.show();
    QSignalSpy trouble(pane.webAxWidget(), &WebAxWidget::PageTrouble);
    pane.callControl(QStringLiteral("Navigate(const QString&)"), address);
    QVERIFY(waitUntil([&] { return trouble.size() == 2; }, 20000)); // the first try again failed
    QCOMPARE(trouble.last().first().value<PageRecovery::Trouble>(), PageRecovery::Unreachable);
    QCOMPARE(currentPage(pane), 1);
    QVERIFY(statusLine(pane)->isVisible());
    QCOMPARE(statusLine(pane)->text(), QStringLiteral("正在连接服务器…"));
    QCOMPARE(waitMovie(pane)->state(), QMovie::Running);

    m_server = std::make_unique<TestHttpServer>(port);
    BrowserTestPages::install(*m_server);
    QSignalSpy complete(pane.webAxWidget(), &WebAxWidget::DocumentComplete);
    QVERIFY(waitUntil([&] { return complete.size() == 1; }, 20000)); // at most 4 s away
    QCOMPARE(pane.webAxWidget()->url(), QUrl(address));
    QCOMPARE(currentPage(pane), 0);
    QVERIFY(!statusLine(pane)->isVisible());
    // Served: no more tries.
    QTest::qWait(2500);
    QCOMPARE(requestsTo(QStringLiteral("/plain.html")), 1);
}

void TestWebPane::servedDocumentsAreLeftAlone_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pageScript");
    QTest::newRow("the service's error page") << "/missing.html" << QString();
    QTest::newRow("the page's own link to a dead server")
        << "/plain.html"
        << "location.href = 'http://127.0.0.1:1/nothing.html'";
}

// Only the owner's address is tried again, and only until something was
// served: the service's error pages and the pages' own links are theirs.
void TestWebPane::servedDocumentsAreLeftAlone()
{
    QFETCH(QString, path);
    QFETCH(QString, pageScript);
    SWebBrowser pane;
    pane.show();
    QSignalSpy complete(pane.webAxWidget(), &WebAxWidget::DocumentComplete);
    QSignalSpy trouble(pane.webAxWidget(), &WebAxWidget::PageTrouble);
    QSignalSpy finished(pane.webAxWidget()->page(), &QWebEnginePage::loadFinished);
    pane.callControl(QStringLiteral("Navigate(const QString&)"), m_server->url(path));
    QVERIFY(waitUntil([&] { return complete.size() == 1; }, 20000));
    if (!pageScript.isEmpty()) {
        evaluate(*pane.webAxWidget(), pageScript);
        QVERIFY(waitUntil([&] { return finished.size() == 2; }, 20000));
        QCOMPARE(finished.last().first().toBool(), false);
    }
    QTest::qWait(1500);
    QCOMPARE(trouble.size(), 0);
    QCOMPARE(requestsTo(path), 1);
    QCOMPARE(currentPage(pane), 0);
}

void TestWebPane::animationRunsOnlyWhileTheWaitingPaneIsShown()
{
    QWidget window;
    auto *pane = new SWebBrowser(&window);
    QCOMPARE(waitMovie(*pane)->state(), QMovie::NotRunning); // never shown
    window.show();
    QCOMPARE(waitMovie(*pane)->state(), QMovie::Running);
    window.hide(); // the window, not the pane itself, goes out of view
    QCOMPARE(waitMovie(*pane)->state(), QMovie::NotRunning);
    window.show();
    QCOMPARE(waitMovie(*pane)->state(), QMovie::Running);
    pane->hide();
    QCOMPARE(waitMovie(*pane)->state(), QMovie::NotRunning);

    // Once the first document is there, showing the pane again starts nothing.
    QSignalSpy complete(pane->webAxWidget(), &WebAxWidget::DocumentComplete);
    pane->callControl(QStringLiteral("Navigate(const QString&)"),
                      m_server->url(QStringLiteral("/plain.html")));
    QVERIFY(complete.wait(20000));
    pane->show();
    QCOMPARE(currentPage(*pane), 0);
    QCOMPARE(waitMovie(*pane)->state(), QMovie::NotRunning);
}

void TestWebPane::paneGivesItsControlAndBridge()
{
    SWebBrowser pane;
    QCOMPARE(pane.webAxWidget(), pane.findChild<WebAxWidget *>(QStringLiteral("webBrowser")));
    QCOMPARE(pane.clientCall(), pane.webAxWidget()->clientCall());
    QStringList calls;
    connect(pane.clientCall(), &ClientCall::CppCall, this,
            [&calls](const QString &fun, const QString &param) { calls << fun + param; });
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    QVERIFY(loadAndWait(*pane.webAxWidget(), m_server->url(QStringLiteral("/bridge.html?p"))));
    QTRY_COMPARE(calls, QStringList{"Echo?p"});
}

void TestWebPane::callPageFunction_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("link") << "https://item.taobao.com/item.htm?id=520813250866";
    QTest::newRow("quotes, backslash, line break") << "a \"quoted\" 'text'\\ with\na line break";
    QTest::newRow("script end and code")
        << "</script><script>document.title='x'</script>'); document.title = 'broken'; ('";
    QTest::newRow("non-ASCII and separators") << QStringLiteral("链接 \u2028 \u2029 \t end");
}

void TestWebPane::callPageFunction()
{
    QFETCH(QString, text);
    WebAxWidget view;
    QVERIFY(loadAndWait(view, m_server->url(QStringLiteral("/setUrl.html"))));
    const QString title = evaluate(view, QStringLiteral("document.title")).toString();

    CWebPage page;
    QVERIFY(page.attachDocument(&view));
    int called = -1;
    QVERIFY(page.callPageFunction(QStringLiteral("setUrl"), text,
                                  [&called](bool ok) { called = ok ? 1 : 0; }));
    QTRY_COMPARE(called, 1);
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('url').value")).toString(),
             QString(text).replace(QLatin1Char('\n'), QString()));
    QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), title);
}

void TestWebPane::callWithoutFunctionChangesNothing()
{
    WebAxWidget view;
    QVERIFY(loadAndWait(view, m_server->url(QStringLiteral("/plain.html"))));
    const QString before =
        evaluate(view, QStringLiteral("document.documentElement.outerHTML")).toString();
    CWebPage page;
    QVERIFY(page.attachDocument(&view));
    int called = -1;
    QVERIFY(page.callPageFunction(QStringLiteral("setUrl"), QStringLiteral("x"),
                                  [&called](bool ok) { called = ok ? 1 : 0; }));
    QTRY_COMPARE(called, 0);
    // A function that throws is called, and the page goes on.
    evaluate(view, QStringLiteral("window.fails = function () { throw new Error('no'); }"));
    QVERIFY(page.callPageFunction(QStringLiteral("fails"), QStringList{},
                                  [&called](bool ok) { called = ok ? 1 : 0; }));
    QTRY_COMPARE(called, 1);
    QCOMPARE(evaluate(view, QStringLiteral("document.documentElement.outerHTML")).toString(),
             before);
}

void TestWebPane::callWithoutDocument()
{
    CWebPage page;
    QVERIFY(!page.callPageFunction(QStringLiteral("setUrl"), QStringLiteral("x")));
    QVERIFY(!page.attachDocument(nullptr));
    {
        WebAxWidget view;
        QVERIFY(page.attachDocument(&view));
    }
    // The page went with its widget.
    QVERIFY(!page.callPageFunction(QStringLiteral("setUrl"), QStringLiteral("x")));
}

QTEST_MAIN(TestWebPane)
#include "tst_webpane.moc"
