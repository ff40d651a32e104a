/*
 * Tests WebAxWidget, the embedded browser with its script bridge, against pages served by a local
 * TestHttpServer. init gives each test a fresh server and a shown 400×300 view. Every ClientCall
 * is recorded in m_calls as "fun|param", and m_urls collects the addresses handed to it. Tests
 * load pages and run scripts through BrowserTestUtil. They call settle() to deliver queued bridge
 * calls before checking that none arrived. CrashCounter is also tested directly with fixed times.
 */
#include "BrowserTestPages.h"
#include "BrowserTestUtil.h"
#include "ClientCall.h"
#include "CrashCounter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "UrlCatcher.h"
#include "WebAxWidget.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QInputDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::killRenderer;
using BrowserTestUtil::loadAndWait;
using BrowserTestUtil::waitUntil;

class TestWebAxWidget : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before the application object exists, so the profile is set up
    // before any web engine code runs.
    static void initMain() { TestProfile::setUp(); }

private slots:
    // Qt Test runs init before and cleanup after each test function and each data row, so every
    // case starts with an empty server and a new view.
    void init();
    void cleanup();

    void callsReachTheOwner_data();
    void callsReachTheOwner();
    void bridgeSurvivesReloadOfPageWithFrame();
    void pagesOfOneSiteShareARendererAndKeepTheirBridges();
    void nothingConnectedAnswersEmpty();
    void pageGoesOnWhileTheCallRunsADialog();
    void callsFromOtherSitesAreIgnored();
    void openUrl_data();
    void openUrl();
    void wrongArgumentCountsDoNothing_data();
    void wrongArgumentCountsDoNothing();
    void malformedMarkedPromptDoesNothing();
    void pagesOwnPromptGetsTheDefaultHandling();
    void commandStateFollowsHistory();
    void verbs();
    void documentCompleteOnlyForLoadedDocuments();
    void crashCounter_data();
    void crashCounter();
    void killedRendererComesBackWithItsBridge();
    void rendererDyingTooOftenIsNotReloaded();
    void bodyText();
    void keyboardReachesThePage();
    void noScrollBarsAndNoContextMenu();

private:
    // Absolute address of a path on the current test server.
    QString url(const QString &path) const { return m_server->url(path); }
    // Carries out the calls that the pages have made so far.
    void settle() { QCoreApplication::sendPostedEvents(m_view->clientCall(), QEvent::MetaCall); }

    // The server is declared before the view, and cleanup destroys them in the opposite order.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<WebAxWidget> m_view;
    // Each bridge call the view delivers is stored as "fun|param", e.g. "Echo|?a".
    QStringList m_calls;
    // Every scheme a page might try to open.
    UrlCatcher m_urls{{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                       QStringLiteral("javascript"), QStringLiteral("mailto"),
                       QStringLiteral("rebato")}};
};

void TestWebAxWidget::init()
{
    m_server = std::make_unique<TestHttpServer>();
    BrowserTestPages::install(*m_server);
    // Points the service host at this server before the view exists. The tests below rely on this
    // server's pages counting as the service's own and on other servers' pages not counting.
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    m_view = std::make_unique<WebAxWidget>();
    m_view->resize(400, 300);
    m_view->show();
    // The test object lives through all tests, so both records are emptied here.
    m_calls.clear();
    m_urls.urls.clear();
    // Connected with this as context, so disconnect(this) in nothingConnectedAnswersEmpty removes
    // exactly this recorder.
    connect(m_view->clientCall(), &ClientCall::CppCall, this,
            [this](const QString &fun, const QString &param) {
                m_calls << fun + QLatin1Char('|') + param;
            });
}

void TestWebAxWidget::cleanup()
{
    m_view.reset();
    m_server.reset();
}

void TestWebAxWidget::callsReachTheOwner_data()
{
    // paths are loaded in order, outScript reads the page's #out text, and call is the last call
    // expected in m_calls.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("outScript");
    QTest::addColumn<QString>("call");
    const QString top = QStringLiteral("document.getElementById('out').textContent");
    const QString framed = QStringLiteral(
        "document.querySelector('iframe').contentDocument.getElementById('out').textContent");
    // "/bridge.html?a" passes its query "?a", so the expected call is "Echo|?a".
    QTest::newRow("top document") << QStringList{"/bridge.html?a"} << top << "Echo|?a";
    // The iframe's own address "/bridge.html?framed" supplies the parameter, and its #out is read
    // through the frame's document.
    QTest::newRow("iframe") << QStringList{"/frame.html"} << framed << "Echo|?framed";
    // A bridge page reached after a plain page must still be heard.
    QTest::newRow("after a navigation")
        << QStringList{"/plain.html", "/bridge.html?b"} << top << "Echo|?b";
    // After two bridge pages the last recorded call must come from the second one.
    QTest::newRow("after a bridge page")
        << QStringList{"/bridge.html?1", "/bridge.html?2"} << top << "Echo|?2";
}

void TestWebAxWidget::callsReachTheOwner()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, outScript);
    QFETCH(QString, call);
    for (const QString &path : paths)
        QVERIFY(loadAndWait(*m_view, url(path)));
    // value() yields an empty string while m_calls is empty, so the retry keeps polling instead of
    // failing on an index.
    QTRY_COMPARE(m_calls.value(m_calls.size() - 1), call);
    // The page was answered with "" at once.
    QTRY_COMPARE(evaluate(*m_view, outScript).toString(), QStringLiteral("answered:"));
}

void TestWebAxWidget::bridgeSurvivesReloadOfPageWithFrame()
{
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/frame.html"))));
    QTRY_COMPARE(m_calls, QStringList{"Echo|?framed"});
    // Two reloads. After reload n the frame has called 1 + n times in all, and the top document,
    // called once per round, n times.
    for (int reload = 1; reload <= 2; ++reload) {
        // Made before Refresh so that the reload's loadFinished is not missed.
        QSignalSpy finished(m_view->page(), &QWebEnginePage::loadFinished);
        m_view->dynamicCall("Refresh()");
        QVERIFY(finished.wait(20000));
        QTRY_COMPARE(m_calls.count(QStringLiteral("Echo|?framed")), 1 + reload);
        // A direct call from the top document shows its bridge also survived the reload.
        evaluate(*m_view, QStringLiteral("window.external.CppCall('Echo', 'top')"));
        QTRY_COMPARE(m_calls.count(QStringLiteral("Echo|top")), reload);
    }
}

void TestWebAxWidget::pagesOfOneSiteShareARendererAndKeepTheirBridges()
{
    // The user's own Chromium flags are kept beside the client's.
    const QByteArrayList flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    // Only flags the client adds are checked, and any others in the variable are left alone.
    QVERIFY(flags.contains("--process-per-site"));
    QVERIFY(flags.contains("--disable-gpu"));

    // Two views that navigate before they are shown, as the client's do (a
    // view shown first starts a renderer of its own for its empty page).
    WebAxWidget views[2];
    // One list per view. The lambda captures the lists by reference and i by value, so each view
    // fills its own list.
    QStringList calls[2];
    QList<int> renderers;
    for (int i = 0; i < 2; ++i) {
        connect(views[i].clientCall(), &ClientCall::CppCall, this,
                [&calls, i](const QString &, const QString &param) { calls[i] << param; });
        // The load comes before show(), in the order the earlier comment describes.
        QVERIFY(loadAndWait(views[i], url(QStringLiteral("/bridge.html?%1").arg(i))));
        views[i].resize(400, 300);
        views[i].show();
        renderers << views[i].page()->renderProcessPid();
    }
    QVERIFY(renderers[0] > 0);
    // Equal renderer pids show that both pages of the site run in one renderer process.
    QCOMPARE(renderers[1], renderers[0]);
    // Each page's calls still reach its own view.
    QTRY_COMPARE(calls[0], QStringList{"?0"});
    QTRY_COMPARE(calls[1], QStringList{"?1"});
}

void TestWebAxWidget::nothingConnectedAnswersEmpty()
{
    // Only the test's recorder is removed, so nothing at all listens to ClientCall any more.
    m_view->clientCall()->disconnect(this);
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/bridge.html?x"))));
    QTRY_COMPARE(
        evaluate(*m_view, QStringLiteral("document.getElementById('out').textContent")).toString(),
        QStringLiteral("answered:"));
    // Even an unknown function gets an empty string back.
    QCOMPARE(evaluate(*m_view, QStringLiteral("window.external.CppCall('Unknown', 'p')")),
             QVariant(QString()));
    // Delivers the queued calls with no receiver, to show that this does nothing harmful.
    settle();
}

// A call that runs a modal dialog: the calling page, and every page of the
// site in its renderer, must go on while the dialog is open.
void TestWebAxWidget::pageGoesOnWhileTheCallRunsADialog()
{
    // A second view of the same site, left unshown, whose page must still load while the dialog
    // runs.
    WebAxWidget other;
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/plain.html"))));
    QVERIFY(loadAndWait(other, url(QStringLiteral("/other.html"))));
    QStringList seen;
    // The slot takes only the function name. Any call other than "Dialog" is ignored here.
    connect(m_view->clientCall(), &ClientCall::CppCall, this, [&](const QString &fun) {
        if (fun != QLatin1String("Dialog"))
            return;
        QDialog dialog;
        // A zero timer fires inside the dialog's own event loop, so the checks run while the call
        // is still in progress.
        QTimer::singleShot(0, &dialog, [&] {
            // The caller has gone past its call.
            seen << evaluate(*m_view, QStringLiteral("String(window.afterCall)")).toString();
            // Another page of the site loads and runs its scripts.
            seen << (loadAndWait(other, url(QStringLiteral("/bridge.html?other")))
                         ? QStringLiteral("loaded")
                         : QStringLiteral("not loaded"));
            seen << evaluate(other, QStringLiteral("document.getElementById('out').textContent"))
                        .toString();
            dialog.accept();
        });
        // The nested loop keeps the slot, and so the page's call, unfinished until accept().
        dialog.exec();
        seen << QStringLiteral("closed");
    });
    // Not waited for: the test goes on inside the dialog.
    m_view->page()->runJavaScript(
        QStringLiteral("window.afterCall = window.external.CppCall('Dialog', '') === '';"));
    // Waits for the fourth entry, written only after the dialog has closed.
    QTRY_COMPARE(seen.value(3), QStringLiteral("closed"));
    // "true": the caller went on with ''. "loaded" and "answered:": the other page loaded and its
    // bridge answered. "closed": the slot ended last.
    QCOMPARE(seen, (QStringList{"true", "loaded", "answered:", "closed"}));
}

void TestWebAxWidget::callsFromOtherSitesAreIgnored()
{
    // A frame of another site (an advertisement) inside a page of the
    // service: it asks for a window and opens an address, then tells the
    // page that it did.
    TestHttpServer otherSite;
    // The other server gets the same pages, so "/bridge.html" exists there too.
    BrowserTestPages::install(otherSite);
    otherSite.setRoute(
        QStringLiteral("/ad.html"),
        HttpResponse::text("<!DOCTYPE html><script>"
                           "window.external.CppCall('OpenLoginWindow', '');"
                           "window.external.CppCall('OpenUrl', 'http://example.com/ad');"
                           "parent.postMessage('called', '*');</script>",
                           "text/html"));
    // The service page embeds the other server's ad.html by its absolute address. The frame's
    // postMessage sets #state to "called" only after both of its calls.
    m_server->setRoute(
        QStringLiteral("/advertised.html"),
        HttpResponse::text("<!DOCTYPE html><div id=\"state\">waiting</div><script>"
                           "addEventListener('message', function (e) {"
                           " document.getElementById('state').textContent = e.data; });"
                           "</script><iframe src=\""
                               + otherSite.url(QStringLiteral("/ad.html")).toUtf8()
                               + "\"></iframe>",
                           "text/html"));
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/advertised.html"))));
    // Once #state reads "called", both calls have been made, and settle can then show that neither
    // was delivered.
    QTRY_COMPARE(evaluate(*m_view, QStringLiteral("document.getElementById('state').textContent"))
                     .toString(),
                 QStringLiteral("called"));
    settle();
    QVERIFY(m_calls.isEmpty());
    // Opening an address in the browser is for any page.
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(QStringLiteral("http://example.com/ad"))});

    // A page of another site on its own.
    QVERIFY(loadAndWait(*m_view, otherSite.url(QStringLiteral("/bridge.html?top"))));
    // The page is still answered '' while its call is not delivered.
    QTRY_COMPARE(
        evaluate(*m_view, QStringLiteral("document.getElementById('out').textContent")).toString(),
        QStringLiteral("answered:"));
    settle();
    QVERIFY(m_calls.isEmpty());
    // The service's own frame in the same place is heard.
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/frame.html"))));
    // The same frame page from the service is delivered as usual, so the ignoring depends on the
    // site, not on the frame.
    QTRY_COMPARE(m_calls, QStringList{"Echo|?framed"});
}

void TestWebAxWidget::openUrl_data()
{
    // address is passed to OpenUrl, and opened is the fully encoded address expected to be caught.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: nothing is opened
    QTest::newRow("http") << "http://example.com/a?b=c"
                          << "http://example.com/a?b=c";
    QTest::newRow("https") << "https://example.com/"
                           << "https://example.com/";
    // Percent-encoding must survive unchanged, compared in fully encoded form.
    QTest::newRow("encoded") << "https://example.com/s?q=%E4%B8%AD"
                             << "https://example.com/s?q=%E4%B8%AD";
    // From here on, only http and https addresses are opened. Every other scheme, a bare host and
    // an empty string open nothing.
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("custom scheme") << "rebato://do-something"
                                   << "";
    QTest::newRow("mailto") << "mailto:someone@example.com"
                            << "";
    QTest::newRow("no scheme") << "example.com/page"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWebAxWidget::openUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/plain.html"))));
    // The address is put inside single quotes, which is enough because none of the rows contains a
    // quote.
    const QString call = QStringLiteral("window.external.CppCall('OpenUrl', %1)")
                             .arg(QStringLiteral("'") + address + QStringLiteral("'"));
    // The bridge answers OpenUrl with an empty string, whether or not it opens the address.
    QCOMPARE(evaluate(*m_view, call), QVariant(QString()));
    settle();
    // Exactly one address for the http and https rows, none for the rest.
    QCOMPARE(m_urls.urls.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_urls.urls.first().toString(QUrl::FullyEncoded), opened);
    // Answered by the bridge itself: the owner's slot never sees it.
    QVERIFY(m_calls.isEmpty());
}

void TestWebAxWidget::wrongArgumentCountsDoNothing_data()
{
    QTest::addColumn<QString>("call");
    // Each row breaks the two-string shape: too few arguments, too many, or OpenUrl with no
    // address.
    QTest::newRow("no argument") << "window.external.CppCall()";
    QTest::newRow("one argument") << "window.external.CppCall('OpenLoginWindow')";
    QTest::newRow("three arguments") << "window.external.CppCall('Echo', 'a', 'b')";
    QTest::newRow("OpenUrl alone") << "window.external.CppCall('OpenUrl')";
}

void TestWebAxWidget::wrongArgumentCountsDoNothing()
{
    QFETCH(QString, call);
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/plain.html"))));
    // A malformed call still returns an empty string to the page.
    QCOMPARE(evaluate(*m_view, call), QVariant(QString()));
    settle();
    QVERIFY(m_calls.isEmpty());
    QVERIFY(m_urls.urls.isEmpty());
}

void TestWebAxWidget::malformedMarkedPromptDoesNothing()
{
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/plain.html"))));
    // The marker is in the page's reach (the function's source shows it);
    // marked texts that are not a call of two strings do nothing.
    const QString marker = QStringLiteral("__rebato_cppcall__:");
    // Not JSON, an array of one, an array whose second item is not a string, and an object: none
    // of them is a call of two strings.
    for (const QString &payload :
         {QStringLiteral("not json"), QStringLiteral("[\"Echo\"]"), QStringLiteral("[\"Echo\",1]"),
          QStringLiteral("{\"fun\":\"Echo\"}")}) {
        // Double quotes are escaped for the single-quoted JS string, so the second payload becomes
        // prompt('__rebato_cppcall__:[\"Echo\"]').
        const QString script =
            QStringLiteral("prompt(%1)")
                .arg(QStringLiteral("'") + marker
                     + QString(payload).replace(QLatin1Char('"'), QStringLiteral("\\\""))
                     + QStringLiteral("'"));
        QCOMPARE(evaluate(*m_view, script), QVariant(QString()));
    }
    settle();
    QVERIFY(m_calls.isEmpty());
    // No prompt dialog was opened for the marked texts either.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestWebAxWidget::pagesOwnPromptGetsTheDefaultHandling()
{
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/plain.html"))));
    // The default handling asks the user in a dialog; answer it.
    QString asked;
    // evaluate waits in a nested loop while the prompt dialog is up, so a 50 ms timer finds and
    // answers that dialog.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            asked = dialog->labelText();
            dialog->setTextValue(QStringLiteral("typed by the user"));
            dialog->accept();
        }
    });
    answer.start(50);
    // The page's prompt returns what was typed into the dialog.
    QCOMPARE(evaluate(*m_view, QStringLiteral("prompt('Your name?', 'x')")).toString(),
             QStringLiteral("typed by the user"));
    // The dialog shows the prompt's message as its label, and no bridge call is made.
    QCOMPARE(asked, QStringLiteral("Your name?"));
    QVERIFY(m_calls.isEmpty());
}

void TestWebAxWidget::commandStateFollowsHistory()
{
    QSignalSpy states(m_view.get(), &WebAxWidget::CommandStateChange);
    QHash<int, bool> state;
    // Folds every recorded change into state, command id to enabled, with the latest change
    // winning, then empties the spy so that only new changes are folded next time.
    const auto current = [&] {
        for (const QList<QVariant> &change : states)
            state[change.at(0).toInt()] = change.at(1).toBool();
        states.clear();
    };
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/plain.html"))));
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/other.html"))));
    // The comma expression refolds on each retry of QTRY_VERIFY.
    QTRY_VERIFY((current(), state.value(WebAxWidget::NavigateBack)));
    // A command never reported reads as false from the hash.
    QVERIFY(!state.value(WebAxWidget::NavigateForward));

    // History verbs are called by name through dynamicCall.
    m_view->dynamicCall("GoBack()");
    QTRY_VERIFY((current(), state.value(WebAxWidget::NavigateForward)));
    QTRY_VERIFY((current(), !state.value(WebAxWidget::NavigateBack)));
    QTRY_COMPARE(m_view->url().path(), QStringLiteral("/plain.html"));

    m_view->dynamicCall("GoForward()");
    QTRY_VERIFY((current(), !state.value(WebAxWidget::NavigateForward)));
    QTRY_VERIFY((current(), state.value(WebAxWidget::NavigateBack)));
    QTRY_COMPARE(m_view->url().path(), QStringLiteral("/other.html"));
}

void TestWebAxWidget::verbs()
{
    QSignalSpy complete(m_view.get(), &WebAxWidget::DocumentComplete);
    // Addresses are parsed tolerantly.
    m_view->dynamicCall("Navigate(const QString&)", url(QStringLiteral("/plain.html?q=a b")));
    QTRY_COMPARE(complete.count(), 1);
    // Collects the request targets for "/plain.html". path() leaves out the query, while target
    // keeps it.
    const auto pageRequests = [this] {
        QList<QByteArray> targets;
        for (const HttpRequest &request : m_server->requests()) {
            if (request.path() == QLatin1String("/plain.html"))
                targets << request.target;
        }
        return targets;
    };
    QCOMPARE(pageRequests(), QList<QByteArray>{"/plain.html?q=a%20b"});

    // Refresh fetches the page again, giving a second request and a second DocumentComplete.
    m_view->dynamicCall("Refresh()");
    QTRY_COMPARE(complete.count(), 2);
    QCOMPARE(pageRequests().size(), 2);

    // ignoreMessage fails the test if this debug message is not logged, so Stop must be reported
    // as ignored.
    QTest::ignoreMessage(QtDebugMsg, "Ignored browser verb \"Stop()\"");
    m_view->dynamicCall("Stop()");
}

void TestWebAxWidget::documentCompleteOnlyForLoadedDocuments()
{
    QSignalSpy complete(m_view.get(), &WebAxWidget::DocumentComplete);
    QSignalSpy finished(m_view->page(), &QWebEnginePage::loadFinished);
    // The address is saved before the server that owns the port is destroyed.
    const QString unreachable = m_server->url(QStringLiteral("/plain.html"));
    m_server.reset(); // nothing listens any more
    m_view->dynamicCall("Navigate(const QString&)", unreachable);
    // The failed load still ends with loadFinished, carrying false.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.last().value(0).toBool(), false);
    // DocumentComplete is not emitted for a failed load.
    QCOMPARE(complete.count(), 0);
}

void TestWebAxWidget::crashCounter_data()
{
    // Times of renderer deaths in ms, and whether each death is allowed a reload.
    QTest::addColumn<QList<qint64>>("deathsMs");
    QTest::addColumn<QList<bool>>("reloads");
    // Up to three deaths within 60000 ms of each other are reloaded.
    QTest::newRow("three in a minute") << QList<qint64>{0, 10, 20} << QList{true, true, true};
    // At 59999 the death at 0 is still less than a minute old, making four in the window, so the
    // reload is refused.
    QTest::newRow("a fourth within the minute")
        << QList<qint64>{0, 10, 20, 59999} << QList{true, true, true, false};
    // At exactly 60000 the death at 0 has left the window, leaving 10, 20 and 60000: three, so the
    // reload is allowed.
    QTest::newRow("the first one a minute old")
        << QList<qint64>{0, 10, 20, 60000} << QList{true, true, true, true};
    // Deaths at 3 and 4 are refused. At 70000 every earlier death is more than a minute old, so
    // the reload is allowed again.
    QTest::newRow("given up, then a quiet minute")
        << QList<qint64>{0, 1, 2, 3, 4, 70000} << QList{true, true, true, false, false, true};
    // Any 60 s window here holds at most three deaths, e.g. 25000, 50000 and 75000, so every one
    // is allowed.
    QTest::newRow("one every twenty-five seconds")
        << QList<qint64>{0, 25000, 50000, 75000, 100000, 125000}
        << QList{true, true, true, true, true, true};
}

void TestWebAxWidget::crashCounter()
{
    QFETCH(QList<qint64>, deathsMs);
    QFETCH(QList<bool>, reloads);
    CrashCounter counter;
    QList<bool> answers;
    // Times go straight into the counter, so no real clock is involved, and each row starts with a
    // fresh counter.
    for (qint64 death : deathsMs)
        answers << counter.recordAndAllowReload(death);
    QCOMPARE(answers, reloads);
}

// The renderer dies under a real view: the page comes back by itself, with
// its script bridge.
void TestWebAxWidget::killedRendererComesBackWithItsBridge()
{
    QSignalSpy trouble(m_view.get(), &WebAxWidget::PageTrouble);
    QSignalSpy complete(m_view.get(), &WebAxWidget::DocumentComplete);
    m_view->dynamicCall("Navigate(const QString&)", url(QStringLiteral("/plain.html")));
    // waitUntil is used instead of QTRY so that the engine's many small tasks run without sleeps
    // in between.
    QVERIFY(waitUntil([&] { return complete.size() == 1; }, 20000));
    // The page's own navigation: the last address is this one.
    evaluate(*m_view, QStringLiteral("location.href = '/bridge.html?k'"));
    QVERIFY(waitUntil([&] { return complete.size() == 2; }, 20000));
    QVERIFY(m_calls.contains("Echo|?k"));

    QVERIFY(killRenderer(*m_view));
    // The page came back when its bridge calls "Echo|?k" a second time.
    QVERIFY(waitUntil([&] { return m_calls.count("Echo|?k") == 2; }, 20000));
    // Exactly one trouble report for one death, and it is RendererGone.
    QCOMPARE(trouble.size(), 1);
    QCOMPARE(trouble.first().first().value<PageRecovery::Trouble>(), PageRecovery::RendererGone);
    // The restored address is the page's own navigation, not the address given to Navigate.
    QCOMPARE(m_view->url(), QUrl(url(QStringLiteral("/bridge.html?k"))));
    // The restored page also counts as a third loaded document.
    QVERIFY(waitUntil([&] { return complete.size() == 3; }, 20000));
    // The new renderer's page answers scripts and calls the client.
    evaluate(*m_view, QStringLiteral("window.external.CppCall('Echo', 'again')"));
    QVERIFY(waitUntil([&] { return m_calls.contains("Echo|again"); }, 5000));
}

// A page that takes its renderer down every time is reloaded three times in
// a minute, then left showing nothing.
void TestWebAxWidget::rendererDyingTooOftenIsNotReloaded()
{
    QSignalSpy trouble(m_view.get(), &WebAxWidget::PageTrouble);
    QSignalSpy complete(m_view.get(), &WebAxWidget::DocumentComplete);
    m_view->dynamicCall("Navigate(const QString&)", url(QStringLiteral("/plain.html")));
    QVERIFY(waitUntil([&] { return complete.size() == 1; }, 20000));
    // Each of the first three deaths is followed by a reload that completes, giving 1 + death
    // completions.
    for (int death = 1; death <= 3; ++death) {
        QVERIFY(killRenderer(*m_view));
        QVERIFY(waitUntil([&] { return complete.size() == 1 + death; }, 20000));
    }
    const auto pageRequests = [this] {
        return std::count_if(m_server->requests().cbegin(), m_server->requests().cend(),
                             [](const HttpRequest &r) { return r.path() == "/plain.html"; });
    };
    // One navigation plus three reloads: four requests for the page.
    QCOMPARE(pageRequests(), 4);
    // The fourth death inside the minute is refused.
    QVERIFY(killRenderer(*m_view));
    QVERIFY(waitUntil([&] { return trouble.size() == 4; }, 20000));
    // The fourth trouble report says the view gave up.
    QCOMPARE(trouble.last().first().value<PageRecovery::Trouble>(), PageRecovery::RendererGaveUp);
    // Waits 1.5 s to show that no later reload, request or completion follows.
    QTest::qWait(1500);
    QCOMPARE(pageRequests(), 4);
    QCOMPARE(complete.size(), 4);
}

void TestWebAxWidget::bodyText()
{
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/frame.html"))));
    QString text = QStringLiteral("unset");
    // The body text arrives later in a callback, so the QTRY below waits for it.
    m_view->readBodyText([&text](const QString &body) { text = body; });
    // Only the outer document's text counts: the iframe's content is not part of it.
    QTRY_COMPARE(text, QStringLiteral("outer"));
}

void TestWebAxWidget::keyboardReachesThePage()
{
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/keys.html"))));
    // Keys sent through the window reach the page only once its window is active.
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->setFocus();
    // The page's focus is moved to the field explicitly, in addition to autofocus.
    evaluate(*m_view, QStringLiteral("document.getElementById('field').focus()"));
    QTRY_COMPARE(evaluate(*m_view, QStringLiteral("document.activeElement.id")).toString(),
                 QStringLiteral("field"));
    // The page itself must have the keyboard before keys are sent.
    QTRY_VERIFY(m_view->focusProxy() && m_view->focusProxy()->hasFocus());
    QTRY_VERIFY(evaluate(*m_view, QStringLiteral("document.hasFocus()")).toBool());
    // Through the window system, as a user's typing arrives. Under load the
    // engine's input path may take a moment to be ready: type a probe key
    // until it arrives, then clear the field.
    QWindow *window = m_view->window()->windowHandle();
    const auto fieldValue = [this] {
        return evaluate(*m_view, QStringLiteral("document.getElementById('field').value"))
            .toString();
    };
    // The comma expression types one more "x" on each retry until one shows up in the field,
    // within 15 s.
    QTRY_VERIFY_WITH_TIMEOUT((QTest::keyClick(window, Qt::Key_X), fieldValue().contains(u'x')),
                             15000);
    // The probe keys are cleared, so the check below sees only the typed text.
    evaluate(*m_view, QStringLiteral("document.getElementById('field').value = ''"));
    // Letter key codes are consecutive, so Key_A + (c - 'a') gives Key_A through Key_D.
    for (const char c : {'a', 'b', 'c', 'd'})
        QTest::keyClick(window, Qt::Key(Qt::Key_A + (c - 'a')), Qt::NoModifier);
    // Backspace removes the "d", leaving "abc".
    QTest::keyClick(window, Qt::Key_Backspace);
    // Return fires the page's keydown listener once, writing one "enter;".
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(
        evaluate(*m_view, QStringLiteral("document.getElementById('field').value")).toString(),
        QStringLiteral("abc"));
    QTRY_COMPARE(
        evaluate(*m_view, QStringLiteral("document.getElementById('log').textContent")).toString(),
        QStringLiteral("enter;"));
}

void TestWebAxWidget::noScrollBarsAndNoContextMenu()
{
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/tall.html"))));
    // Scroll bars would take their width from the layout viewport.
    QCOMPARE(evaluate(*m_view, QStringLiteral("window.innerWidth - "
                                              "document.documentElement.clientWidth"))
                 .toInt(),
             0);
    QCOMPARE(evaluate(*m_view, QStringLiteral("window.innerHeight - "
                                              "document.documentElement.clientHeight"))
                 .toInt(),
             0);

    // The event goes to the focus proxy, the widget that takes the page's input, when there is
    // one.
    QWidget *target = m_view->focusProxy() ? m_view->focusProxy() : m_view.get();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                           target->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(target, &menu);
    // Gives a menu time to appear if the event opened one.
    QTest::qWait(200);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    // No popup is active and the view has no QMenu child, so no context menu was made.
    QVERIFY(m_view->findChildren<QMenu *>().isEmpty());
}

// Creates the application after calling initMain, runs every test slot in order, and returns the
// result.
QTEST_MAIN(TestWebAxWidget)
#include "tst_webaxwidget.moc"
