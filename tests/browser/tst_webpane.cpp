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
