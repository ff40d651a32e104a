/*
 * Drives the client's main window end to end through QtTest. Before each test row, a local HTTP
 * server is built to serve the client's pages, and the client is pointed at it through
 * REBATO_SERVICE_HOST. The settings that steer copied links, the search button and closing are
 * reset, and each test then builds its own in-process client. Tests act through clicks, keys,
 * clipboard text, emitted browser signals and tray activations. They check widget state, visible
 * top-level popups, the URLs caught by m_opened and the requests the server logged. Tests share
 * one settings store and profile, so the first test depends on running before the others.
 */
#include "BrowserTestUtil.h"
#include "CheckUpdateDialog.h"
#include "CloseModeText.h"
#include "DialogDriver.h"
#include "FCloseQuestionDlg.h"
#include "InProcessClient.h"
#include "MainWindow.h"
#include "MainWindowTestPages.h"
#include "MessagePopup.h"
#include "SWebBrowser.h"
#include "SettingDlg.h"
#include "SettingsStore.h"
#include "StatisticsAddress.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "TrayIcon.h"
#include "UrlCatcher.h"
#include "WebAxWidget.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::killRenderer;
using BrowserTestUtil::waitUntil;

class TestMainWindow : public QObject
{
    Q_OBJECT

public:
    // QtTest calls initMain from QTEST_MAIN before the QApplication exists, so the profile is set
    // up once, ahead of every test and of any settings access.
    static void initMain() { TestProfile::setUp(); }

private slots:
    // QtTest runs this before every test function and every data row, so each row gets a new
    // server with the main-window pages installed and the same starting settings.
    void init();
    // Runs after every row. Popups go first, then the client that owns m_window, then the server
    // the client was talking to.
    void cleanup();

    void startupLoadsTheLoggedOutPages();
    void statisticsAddress_data();
    void statisticsAddress();
    void tabs_data();
    void tabs();
    void navigationStateFollowsTheShownTab();
    void navigationButtonsDriveTheShownTab();
    void copiedLinkPopsThePopup();
    void popupCloseLinkClosesIt();
    void killedRendererBringsBackEveryPage();
    void keyboardShortcuts_data();
    void keyboardShortcuts();
    void twoLinksGiveOnePopupWithTheSecond_data();
    void twoLinksGiveOnePopupWithTheSecond();
    void copiedLinkFillsTheSearchBox_data();
    void copiedLinkFillsTheSearchBox();
    void otherModesDoNothing_data();
    void otherModesDoNothing();
    void externalPages_data();
    void externalPages();
    void menusWhileLoggedOut();
    void settingsAndUpdateEntries();
    void closing_data();
    void closing();
    void quitEntryQuitsWhateverTheMode();
    void secondStartShowsAHiddenWindow();
    void bringToFrontTwiceAndDeactivation();

private:
    // Builds the client and waits until its window is exposed. Every test but statisticsAddress
    // calls this after adjusting settings, because the client reads them when it starts.
    void createWindow();
    // Counts logged requests whose path equals the argument. The query string is not part of the
    // path, so "/client2/item.html?url=..." counts under "/client2/item.html".
    int requestsFor(const QString &path) const;
    // Only visible popups count, so a popup hidden but not yet deleted is left out.
    QList<MessagePopup *> popups() const { return findTopLevel<MessagePopup>(); }
    // Scans the application's top-level widgets, not the window's children, because popups and
    // dialogs are separate windows. Visibility filters out hidden leftovers.
    template<typename T> QList<T *> findTopLevel() const
    {
        QList<T *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *typed = qobject_cast<T *>(widget); typed && typed->isVisible())
                found.append(typed);
        }
        return found;
    }
    // Looks a widget up by object name anywhere under the main window. It returns null when no
    // child has that name, so a renamed widget shows up as a crash at the call site.
    template<typename T> T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    // Clipboard changes are what the client watches for links, so setting text here is how tests
    // feed it a copied link.
    void copy(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    // Ends every open popup and flushes the deletions they post, so no popup outlives the client
    // that made it.
    void closePopups();

    // Rebuilt in init for each row; its request log is what requestsFor reads.
    std::unique_ptr<TestHttpServer> m_server;
    // Whether the client goes on (it has not quit).
    bool clientRuns() const { return !m_client->tray()->isRemoved(); }

    std::unique_ptr<InProcessClient> m_client;
    MainWindow *m_window = nullptr;
    // Collects the URLs the client hands off to be opened externally; init clears it, so each row
    // sees only its own.
    UrlCatcher m_opened;
};

void TestMainWindow::init()
{
    // A new server per row keeps request counts starting from zero for every test.
    m_server = std::make_unique<TestHttpServer>();
    installMainWindowPages(*m_server);
    // The client builds its service addresses from this host and port, which is why expected URLs
    // are built with m_server->url().
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    SettingsStore *store = SettingsStore::instance();
    // Mode 1 is the mode where a copied link opens the popup; other tests override this before
    // createWindow.
    store->setCopyUrlMode(1);
    store->setDisplayAndMoveSearchBt(false);
    store->setCloseQuestion(true);
    store->setCloseMode(0);
    m_opened.urls.clear();
    // Overwrites any link an earlier row left on the clipboard, so a new client does not start out
    // seeing one.
    copy(QStringLiteral("nothing copied yet"));
}

void TestMainWindow::cleanup()
{
    // Must run while the client still exists, since the popups belong to it.
    closePopups();
    m_window = nullptr;
    // The window is owned by the client, so it is only forgotten here, never deleted.
    m_client.reset();
    m_server.reset();
}

void TestMainWindow::closePopups()
{
    for (MessagePopup *popup : findTopLevel<MessagePopup>())
        popup->st_displayDone();
    // Processes the deleteLater calls the popups posted, so they are destroyed now rather than at
    // some later event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMainWindow::createWindow()
{
    m_client = std::make_unique<InProcessClient>();
    m_window = m_client->mainWindow();
    QVERIFY(m_window);
    // Later steps click and type into the window, which needs it mapped on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

int TestMainWindow::requestsFor(const QString &path) const
{
    int count = 0;
    for (const HttpRequest &request : m_server->requests())
        count += request.path() == path;
    return count;
}

void TestMainWindow::startupLoadsTheLoggedOutPages()
{
    // Runs first: the profile is fresh.
    QVERIFY(SettingsStore::instance()->firstRun());
    // The statistics request goes out only when an address can be chosen for this machine. For
    // example, a machine whose only interface is the one built with true gives 0, and no
    // statistics request is expected.
    const int statistics = StatisticsAddress::ofThisMachine() ? 1 : 0;
    createWindow();
    const QStringList tabs{"/client2/zhe.html", "/client2/temai.html", "/client2/mall.html",
                           "/client2/help.html", "/client2/home.html"};
    for (const QString &path : tabs)
        QTRY_COMPARE(requestsFor(path), 1);
    QTRY_COMPARE(requestsFor(QStringLiteral("/tongji/interface.php")), statistics);
    // firstRun is cleared only once statistics were sent; with nothing sent it stays true for the
    // next start.
    QCOMPARE(SettingsStore::instance()->firstRun(), statistics == 0);
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("btn_save4u"))->text(),
             QStringLiteral("您尚未登录，请点击此处登录"));
    // A fresh profile is logged out, so the login button in the title bar must be shown.
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());

    // A second start of the program sends no statistics.
    m_window = nullptr;
    // Destroys the first client so that a second one starts against the same profile and server.
    m_client.reset();
    createWindow();
    for (const QString &path : tabs)
        QTRY_COMPARE(requestsFor(path), 2);
    // Gives a late statistics request time to arrive before asserting it never came.
    QTest::qWait(200);
    QCOMPARE(requestsFor(QStringLiteral("/tongji/interface.php")), statistics);
}

void TestMainWindow::statisticsAddress_data()
{
    using Interface = StatisticsAddress::Interface;
    // Each row lists the interfaces in order and gives whether an address is chosen and which one.
    QTest::addColumn<QList<Interface>>("interfaces");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("address");
    // The second field of Interface marks an entry to skip when it is the only one. The rows below
    // show it is not skipped in second place.
    const Interface lo{QStringLiteral("00:00:00:00:00:00"), true};
    const Interface eth{QStringLiteral("52:54:00:12:34:56"), false};
    const Interface wlan{QStringLiteral("A0:B1:C2:D3:E4:F5"), false};
    const Interface tunnel{QString(), false};
    // With two or more interfaces the choice is by position alone: the second entry wins here.
    QTest::newRow("second entry") << QList<Interface>{lo, eth, wlan} << true << eth.hardwareAddress;
    QTest::newRow("second entry even when empty")
        << QList<Interface>{lo, tunnel, eth} << true << QString();
    QTest::newRow("second entry even when loopback")
        << QList<Interface>{eth, lo} << true << lo.hardwareAddress;
    QTest::newRow("one interface") << QList<Interface>{eth} << true << eth.hardwareAddress;
    // A lone interface is used only if it has an address and was not built with true.
    QTest::newRow("one interface without address")
        << QList<Interface>{tunnel} << false << QString();
    QTest::newRow("only loopback") << QList<Interface>{lo} << false << QString();
    QTest::newRow("none") << QList<Interface>{} << false << QString();
}

void TestMainWindow::statisticsAddress()
{
    QFETCH(QList<StatisticsAddress::Interface>, interfaces);
    QFETCH(bool, sent);
    QFETCH(QString, address);
    // No value means no statistics request at all, as startupLoadsTheLoggedOutPages relies on.
    const std::optional<QString> chosen = StatisticsAddress::choose(interfaces);
    QCOMPARE(chosen.has_value(), sent);
    if (sent)
        QCOMPARE(*chosen, address);
}

void TestMainWindow::tabs_data()
{
    QTest::addColumn<QString>("button");
    // Index is the stack page the button should show; pane is the object name of the browser on
    // that page.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pane");
    QTest::newRow("first") << "FirstTabButton" << 0 << "firstPage";
    QTest::newRow("second") << "SecondTabButton" << 1 << "secondPage";
    QTest::newRow("third") << "ThirdTabButton" << 2 << "thirdPage";
    // The fifth button shows stack page 4, whose browser is named fourthPage, while page 3 holds
    // fifthPage; the check after the loop pins this.
    QTest::newRow("fifth shows fourthPage") << "FifthTabButton" << 4 << "fourthPage";
}

void TestMainWindow::tabs()
{
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, pane);
    createWindow();
    auto *stack = child<QStackedWidget>("stackedWidget");
    QCOMPARE(stack->currentIndex(), 0);
    // The button of the shown tab is disabled, so the first one starts disabled.
    QVERIFY(!child<QToolButton>("FirstTabButton")->isEnabled());

    // From another tab, so that the first tab's row changes too.
    QTest::mouseClick(child<QToolButton>("ThirdTabButton"), Qt::LeftButton);
    // Looked up with the row's QString name, so it bypasses the char-pointer child helper.
    QTest::mouseClick(m_window->findChild<QToolButton *>(button), Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), index);
    QCOMPARE(stack->currentWidget()->findChild<SWebBrowser *>()->objectName(), pane);
    for (const char *name : {"FirstTabButton", "SecondTabButton", "ThirdTabButton",
                             "FourthTabButton", "FifthTabButton"})
        QCOMPARE(child<QToolButton>(name)->isEnabled(), button != QLatin1String(name));
    QCOMPARE(stack->widget(3)->findChild<SWebBrowser *>()->objectName(),
             QStringLiteral("fifthPage"));
}

void TestMainWindow::navigationStateFollowsTheShownTab()
{
    createWindow();
    auto *back = child<QPushButton>("btn_back");
    auto *forward = child<QPushButton>("btn_forward");
    // The window keeps back and forward state per tab, fed by each page's CommandStateChange
    // signal.
    WebAxWidget *first = child<SWebBrowser>("firstPage")->webAxWidget();
    WebAxWidget *second = child<SWebBrowser>("secondPage")->webAxWidget();
    WebAxWidget *home = child<SWebBrowser>("fifthPage")->webAxWidget();
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    // A control on a hidden tab changes only its stored state.
    emit second->CommandStateChange(WebAxWidget::NavigateBack, true);
    QVERIFY(!back->isEnabled());
    QTest::mouseClick(child<QToolButton>("SecondTabButton"), Qt::LeftButton);
    // Switching tabs applies the stored state of the newly shown tab to the buttons.
    QVERIFY(back->isEnabled());
    // Only back was stored for the second tab; forward keeps its default of disabled.
    QVERIFY(!forward->isEnabled());

    // The shown tab's control changes the buttons at once.
    emit second->CommandStateChange(WebAxWidget::NavigateForward, true);
    QVERIFY(forward->isEnabled());
    emit second->CommandStateChange(3, false); // not a navigation command
    QVERIFY(forward->isEnabled() && back->isEnabled());

    QTest::mouseClick(child<QToolButton>("FirstTabButton"), Qt::LeftButton);
    // The first tab has stored nothing, so both buttons fall back to disabled.
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
    emit first->CommandStateChange(WebAxWidget::NavigateForward, true);
    QVERIFY(forward->isEnabled());

    // The personal tab's control is not followed.
    emit home->CommandStateChange(WebAxWidget::NavigateBack, true);
    // The fifth tab is hidden here, but the point is that its state is never stored; elsewhere a
    // hidden tab's state is kept.
    QVERIFY(!back->isEnabled());
}

void TestMainWindow::navigationButtonsDriveTheShownTab()
{
    createWindow();
    WebAxWidget *first = child<SWebBrowser>("firstPage")->webAxWidget();
    // The first tab must have finished its initial load, so that the next load creates a back
    // entry.
    QTRY_COMPARE(first->url().path(), QStringLiteral("/client2/zhe.html"));
    QVERIFY(
        BrowserTestUtil::loadAndWait(*first, m_server->url(QStringLiteral("/client2/next.html"))));
    auto *back = child<QPushButton>("btn_back");
    // The back button follows the page's own history signals, which arrive asynchronously.
    QTRY_VERIFY(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE(first->url().path(), QStringLiteral("/client2/zhe.html"));
    auto *forward = child<QPushButton>("btn_forward");
    QTRY_VERIFY(forward->isEnabled());
    // Going back to the first entry leaves nothing behind it, so back turns off while forward
    // turns on.
    QTRY_VERIFY(!back->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QTRY_COMPARE(first->url().path(), QStringLiteral("/client2/next.html"));

    const int before = requestsFor(QStringLiteral("/client2/next.html"));
    QTest::mouseClick(child<QPushButton>("btn_fresh"), Qt::LeftButton);
    // Refresh re-fetches the current page from the server, which shows up as exactly one more
    // request.
    QTRY_COMPARE(requestsFor(QStringLiteral("/client2/next.html")), before + 1);
}

void TestMainWindow::copiedLinkPopsThePopup()
{
    createWindow();
    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866&spm=a.b");
    copy(link);
    // The popup is deferred by a delay after the clipboard change, so none exists yet right after
    // copying.
    QCOMPARE(popups().size(), 0); // not before the delay
    QTRY_COMPARE(popups().size(), 1);
    MessagePopup *popup = popups().first();
    QPointer<MessagePopup> guard(popup);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The size and the 20 px right inset are pinned as the client sets them; the bottom edge sits
    // on the available area's bottom.
    QCOMPARE(popup->size(), QSize(299, 210));
    QCOMPARE(popup->geometry().bottomRight(), available.bottomRight() - QPoint(20, 0));
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);

    const QByteArray encoded = QUrl::toPercentEncoding(link);
    QTRY_COMPARE(requestsFor(QStringLiteral("/client2/item.html")), 1);
    for (const HttpRequest &request : m_server->requests()) {
        if (request.path() == QLatin1String("/client2/item.html"))
            QCOMPARE(request.target, "/client2/item.html?url=" + encoded);
    }

    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("lookUpBtn")), Qt::LeftButton);
    // The look-up button hands one URL to m_opened and opens nothing inside the client.
    QCOMPARE(m_opened.urls.size(), 1);
    QCOMPARE(m_opened.urls.first().toEncoded(),
             m_server->url(QStringLiteral("/search.html?url=")).toLatin1() + encoded + "&token=");
    QVERIFY(!popup->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The guard going null proves the popup deleted itself with deleteLater after the look-up,
    // rather than only hiding.
    QVERIFY(guard.isNull());
}

void TestMainWindow::popupCloseLinkClosesIt()
{
    createWindow();
    copy(QStringLiteral("https://detail.tmall.com/item.htm?id=7"));
    QTRY_COMPARE(popups().size(), 1);
    QPointer<MessagePopup> popup = popups().first();
    WebAxWidget *page = popup->pane()->webAxWidget();
    // The close link exists only once the popup's page has loaded, so the click waits for it.
    QTRY_VERIFY(evaluate(*page, QStringLiteral("!!document.querySelector('a.close')")).toBool());
    evaluate(*page, QStringLiteral("document.querySelector('a.close').click()"));
    // Closing from inside the page destroys the popup itself.
    QTRY_VERIFY(popup.isNull());
    // Closing must not count as a look-up, so nothing is opened.
    QVERIFY(m_opened.urls.isEmpty());
}

void TestMainWindow::keyboardShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Ctrl+Tab moves from tab 0 to 1, and Ctrl+Shift+Tab wraps from 0 back to 4.
    QTest::addColumn<int>("tab"); // shown afterwards
    QTest::newRow("Ctrl+2") << int(Qt::Key_2) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+5") << int(Qt::Key_5) << int(Qt::ControlModifier) << 4;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 4;
    QTest::newRow("F5 refreshes") << int(Qt::Key_F5) << 0 << 0;
}

void TestMainWindow::keyboardShortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, tab);
    createWindow();
    m_window->activateWindow();
    // Shortcuts reach the window only while it is active.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Waiting for the first page's load means the F5 row compares against a known count of 1.
    QTRY_COMPARE(requestsFor(QStringLiteral("/client2/zhe.html")), 1);
    QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), tab);
    if (key == Qt::Key_F5)
        QTRY_COMPARE(requestsFor(QStringLiteral("/client2/zhe.html")), 2);
}

// The tabs and the link popup share one renderer: when it dies, every one
// of their pages loads again by itself, the popup's too.
void TestMainWindow::killedRendererBringsBackEveryPage()
{
    // Opens a popup first so that its page shares the renderer with the tabs when the renderer is
    // killed.
    createWindow();
    copy(QStringLiteral("https://item.taobao.com/item.htm?id=3"));
    QTRY_COMPARE(popups().size(), 1);
    SWebBrowser *popupPane = popups().first()->pane();
    // Treats a view as loaded once its document reports readyState "complete", giving up after
    // 20000 ms.
    const auto loaded = [](WebAxWidget *view) {
        return waitUntil(
            [view] {
                return evaluate(*view, QStringLiteral("document.readyState")).toString()
                       == QLatin1String("complete");
            },
            20000);
    };
    const QStringList paths{"/client2/zhe.html", "/client2/help.html", "/client2/item.html"};
    // The popup's page must have been requested before the baseline counts are taken.
    QTRY_VERIFY(requestsFor(paths.last()) == 1);
    QVERIFY(loaded(popupPane->webAxWidget()));
    QList<int> before;
    for (const QString &path : paths)
        before << requestsFor(path);

    // Killing the popup's renderer also kills the tabs' pages, since they share it.
    QVERIFY(killRenderer(*popupPane->webAxWidget()));
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY2(waitUntil([&] { return requestsFor(paths[i]) == before[i] + 1; }, 20000),
                 qPrintable(paths[i]));
    QVERIFY(loaded(popupPane->webAxWidget()));
    QVERIFY(loaded(child<SWebBrowser>("firstPage")->webAxWidget()));
    // The popup shows its page again, not the waiting animation.
    QTRY_COMPARE(popupPane->findChild<QStackedWidget *>()->currentIndex(), 0);
}

void TestMainWindow::twoLinksGiveOnePopupWithTheSecond_data()
{
    // firstShown waits for the first popup before copying again; mouseLeft also starts its close
    // countdown.
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<bool>("mouseLeft");
    QTest::newRow("in quick succession") << false << false;
    QTest::newRow("while the first is open") << true << false;
    QTest::newRow("while the first counts down to closing") << true << true;
}

// A new link loads into the link popup that is open: its page, its look-up
// address, its close timer started over, on top.
void TestMainWindow::twoLinksGiveOnePopupWithTheSecond()
{
    // In the "in quick succession" row the second copy comes before the first popup shows, so no
    // first popup or timer is captured.
    QFETCH(bool, firstShown);
    QFETCH(bool, mouseLeft);
    createWindow();
    const QString second = QStringLiteral("https://item.taobao.com/item.htm?id=2");
    copy(QStringLiteral("https://item.taobao.com/item.htm?id=1"));
    QPointer<MessagePopup> first;
    QTimer *closeTimer = nullptr;
    if (firstShown) {
        QTRY_COMPARE(popups().size(), 1);
        first = popups().first();
        closeTimer = first->findChild<QTimer *>(QStringLiteral("closeTimer"));
        // A 3000 ms delay with a 1500 ms wait leaves about 1500 ms on the timer. More than 2000
        // remaining later can only mean it was restarted.
        first->setCloseDelay(3000);
        if (mouseLeft) {
            QEvent leave(QEvent::Leave);
            // A leave event is what starts the close countdown.
            QApplication::sendEvent(first, &leave);
            QTest::qWait(1500);
        }
    }
    copy(second);
    const QString lookUp =
        m_server->url(QStringLiteral("/search.html?url=")) + QUrl::toPercentEncoding(second);
    // Waits until the visible popup's look-up address is built from the second link, in encoded
    // form.
    QTRY_VERIFY(!popups().isEmpty()
                && popups().first()->lookUpUrl().toEncoded() == lookUp + "&token=");
    // Waits past the popup delay so that a second popup, if one were going to appear, would be
    // counted below.
    QTest::qWait(CoreApp::kLinkPopupDelayMs + 100);
    QCOMPARE(popups().size(), 1);
    MessagePopup *popup = popups().first();
    if (firstShown)
        QCOMPARE(popup, first.data());
    const QString itemPage =
        m_server->url(QStringLiteral("/client2/item.html?url=")) + QUrl::toPercentEncoding(second);
    QTRY_COMPARE(popup->pane()->webAxWidget()->url().toEncoded(), itemPage.toLatin1());
    if (mouseLeft) {
        QVERIFY(closeTimer->isActive());
        QVERIFY(closeTimer->remainingTime() > 2000); // started over
    } else if (closeTimer) {
        QVERIFY(!closeTimer->isActive()); // the popup of a link waits for the mouse
    }
}

void TestMainWindow::copiedLinkFillsTheSearchBox_data()
{
    QTest::addColumn<bool>("moveToButton");
    QTest::newRow("fill only") << false;
    QTest::newRow("fill, raise and point at the button") << true;
}

void TestMainWindow::copiedLinkFillsTheSearchBox()
{
    QFETCH(bool, moveToButton);
    // Mode 0 fills the first tab's search box instead of opening a popup.
    SettingsStore::instance()->setCopyUrlMode(0);
    SettingsStore::instance()->setDisplayAndMoveSearchBt(moveToButton);
    createWindow();
    WebAxWidget *first = child<SWebBrowser>("firstPage")->webAxWidget();
    // The first tab's page must define setUrl before a link can be filled in, so the test waits
    // for it.
    QTRY_VERIFY(evaluate(*first, QStringLiteral("typeof setUrl")).toString() == "function");
    // Starts on another tab to show that a link switches back to tab 0.
    QTest::mouseClick(child<QToolButton>("SecondTabButton"), Qt::LeftButton);
    m_window->move(40, 30);
    // A known cursor spot, so that any move the client makes can be measured.
    QCursor::setPos(0, 0);

    // The quotes must reach the input unchanged, so the value compare fails if they are mangled on
    // the way into the page.
    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=9&x=\"'");
    copy(link);
    QTRY_COMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QTRY_COMPARE(
        evaluate(*first, QStringLiteral("document.getElementById('url').value")).toString(), link);
    QTest::qWait(400);
    QCOMPARE(popups().size(), 0);
    if (moveToButton) {
        // The cursor lands at a fixed offset from the window's position, and the window stays
        // shown.
        QCOMPARE(QCursor::pos(), m_window->pos() + QPoint(618, 217));
        QVERIFY(m_window->isVisible());
    } else {
        // Without the button option the cursor is left where it was.
        QCOMPARE(QCursor::pos(), QPoint(0, 0));
    }
}

void TestMainWindow::otherModesDoNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void TestMainWindow::otherModesDoNothing()
{
    QFETCH(int, mode);
    SettingsStore::instance()->setCopyUrlMode(mode);
    createWindow();
    QTest::mouseClick(child<QToolButton>("SecondTabButton"), Qt::LeftButton);
    copy(QStringLiteral("https://item.taobao.com/item.htm?id=3"));
    // Gives the popup delay and any tab switch time to happen before asserting that neither did.
    QTest::qWait(500);
    QCOMPARE(popups().size(), 0);
    // The tab chosen before the copy stays shown.
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
}

void TestMainWindow::externalPages_data()
{
    QTest::addColumn<QString>("trigger");
    // Compared against m_server->url(address), so the expected URL is on the test server.
    QTest::addColumn<QString>("address"); // on the service host
    QTest::newRow("customer service") << "btn_customService"
                                      << "/page/portalpage/wpa.php?uin=800018888&f=1&ty=1&aty=0&a=";
    QTest::newRow("feedback") << "btn_feedback"
                              << "/fadeback.html?token=";
    QTest::newRow("details") << "btn_detail"
                             << "/home.html";
    // Rows whose trigger is not an object name are matched against menu action texts instead.
    QTest::newRow("about") << "关于我们"
                           << "/about/index.html";
    QTest::newRow("web site") << "瑞返宝网站"
                              << "/default.html";
    QTest::newRow("online help") << "在线帮助"
                                 << "/page/portalpage/wpa.php?uin=800018888&f=1&ty=1&aty=0&a=";
}

void TestMainWindow::externalPages()
{
    QFETCH(QString, trigger);
    QFETCH(QString, address);
    createWindow();
    // Triggers that name a push button are clicked; any other trigger is looked up by text.
    if (auto *button = m_window->findChild<QPushButton *>(trigger)) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        const QList<QAction *> actions =
            m_window->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
        auto action = std::find_if(actions.cbegin(), actions.cend(),
                                   [&](QAction *a) { return a->text() == trigger; });
        QVERIFY(action != actions.cend());
        (*action)->trigger();
    }
    QCOMPARE(m_opened.urls.size(), 1);
    // Exactly one URL is opened per trigger, and it must match in full, query included.
    QCOMPARE(m_opened.urls.first().toString(), m_server->url(address));
}

void TestMainWindow::menusWhileLoggedOut()
{
    createWindow();
    const auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    QList<QMenu *> menus = m_window->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    // The window owns one menu; the tray's menu is added so both can be checked.
    QCOMPARE(menus.size(), 1);
    menus << m_client->tray()->menu();
    const QStringList main{"用户中心",   "-",        "系统设置", "检查更新", "在线帮助",
                           "瑞返宝网站", "关于我们", "-",        "退出"};
    const QStringList tray{"打开主面板", "用户中心", "-", "退出"};
    // Which of the two lists is the main menu is not fixed, so each expected layout may match
    // either.
    QVERIFY(texts(menus[0]) == main || texts(menus[1]) == main);
    QVERIFY(texts(menus[0]) == tray || texts(menus[1]) == tray);
    for (QAction *action : m_window->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));

    // The menu button opens the main menu below itself.
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("title_menuBtn"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Same either-way matching as above to pick the main menu.
    QMenu *mainMenu = texts(menus[0]) == main ? menus[0] : menus[1];
    QTRY_VERIFY(mainMenu->isVisible());
    // (The style may put a margin of a few pixels around the menu.)
    QVERIFY((mainMenu->pos() - button->mapToGlobal(QPoint(0, 22))).manhattanLength() <= 6);
    // Hidden so that the open menu does not linger into cleanup.
    mainMenu->hide();
}

void TestMainWindow::settingsAndUpdateEntries()
{
    // Mode 2 must show up in the settings dialog as the NoAnythingRadioButton choice.
    SettingsStore::instance()->setCopyUrlMode(2);
    createWindow();
    // Triggers every direct action whose text matches; no match triggers nothing.
    const auto trigger = [this](const QString &text) {
        for (QAction *action : m_window->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
            if (action->text() == text)
                action->trigger();
        }
    };
    trigger(QStringLiteral("系统设置"));
    // The dialog is created and shown lazily by the core, so it may not exist at first.
    QTRY_VERIFY(m_client->core().settingDlg() && m_client->core().settingDlg()->isVisible());
    SettingDlg *settings = m_client->core().settingDlg();
    QVERIFY(!settings->isModal());
    QVERIFY(
        settings->findChild<QRadioButton *>(QStringLiteral("NoAnythingRadioButton"))->isChecked());
    // Apply stays disabled while nothing has changed since the dialog opened.
    QVERIFY(!settings->findChild<QPushButton *>(QStringLiteral("btn_apply"))->isEnabled());
    settings->hide();

    // An empty JSON object as the update answer lets both checks finish without a real update.
    m_server->setRoute(QStringLiteral("/update.html"),
                       HttpResponse::text("{}", "application/json"));
    trigger(QStringLiteral("检查更新"));
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btn_update")),
                      Qt::LeftButton);
    // The menu entry and the title bar button each open their own dialog and each send a request,
    // giving two of each.
    QTRY_COMPARE(findTopLevel<CheckUpdateDialog>().size(), 2);
    QTRY_COMPARE(requestsFor(QStringLiteral("/update.html")), 2);
}

void TestMainWindow::closing_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("mode");
    // "ok-quit" and "ok-tray" pick the other radio button before confirming.
    QTest::addColumn<QString>("answer");  // "" (no question), "ok", "cancel", "ok-quit", "ok-tray"
    QTest::addColumn<QString>("outcome"); // "tray", "quit", "open"
    QTest::newRow("no question, tray") << false << 1 << ""
                                       << "tray";
    QTest::newRow("no question, quit") << false << 0 << ""
                                       << "quit";
    // Any close mode other than 1 acts as quit, as 5 shows.
    QTest::newRow("no question, unknown mode quits") << false << 5 << ""
                                                     << "quit";
    QTest::newRow("question accepted, tray") << true << 1 << "ok"
                                             << "tray";
    QTest::newRow("question accepted, quit") << true << 0 << "ok"
                                             << "quit";
    QTest::newRow("question switched to quit") << true << 1 << "ok-quit"
                                               << "quit";
    QTest::newRow("question switched to tray") << true << 0 << "ok-tray"
                                               << "tray";
    // Cancelling keeps the window open in either mode and leaves the stored mode alone.
    QTest::newRow("question cancelled, tray mode") << true << 1 << "cancel"
                                                   << "open";
    QTest::newRow("question cancelled, quit mode") << true << 0 << "cancel"
                                                   << "open";
}

void TestMainWindow::closing()
{
    QFETCH(bool, ask);
    QFETCH(int, mode);
    QFETCH(QString, answer);
    QFETCH(QString, outcome);
    SettingsStore::instance()->setCloseQuestion(ask);
    SettingsStore::instance()->setCloseMode(mode);
    createWindow();
    QVERIFY(clientRuns());

    bool asked = false;
    if (ask) {
        // A zero-delay timer runs inside the modal dialog's event loop, while closeWindow is still
        // blocked waiting on the answer.
        QTimer::singleShot(0, this, [&] {
            auto *question = qobject_cast<FCloseQuestionDlg *>(QApplication::activeModalWidget());
            QVERIFY(question);
            asked = true;
            // The offscreen platform shows no tray: hiding is worded as
            // going on in the background.
            QCOMPARE(question->findChild<QRadioButton *>(QStringLiteral("trayRadioButton"))->text(),
                     closeToBackgroundText());
            if (answer == QLatin1String("ok-quit"))
                question->findChild<QRadioButton *>(QStringLiteral("quitRadioButton"))->click();
            if (answer == QLatin1String("ok-tray"))
                question->findChild<QRadioButton *>(QStringLiteral("trayRadioButton"))->click();
            // Any answer but "cancel" confirms with OK, after the radio change if one was made.
            const char *button = answer == QLatin1String("cancel") ? "cancelBtn" : "okBtn";
            question->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    }
    // The title bar's close button ends in closeWindow().
    m_window->closeWindow();
    // The question appears exactly when ask is set.
    QCOMPARE(asked, ask);

    if (outcome == QLatin1String("open")) {
        QVERIFY(m_window->isVisible());
        // A cancelled question must not write the mode back.
        QCOMPARE(SettingsStore::instance()->closeMode(), mode);
        QTest::qWait(100);
        // The wait lets a delayed quit show itself before the client is checked to still run.
        QVERIFY(clientRuns());
    } else if (outcome == QLatin1String("tray")) {
        // Hidden, tray or not: nothing is left minimised.
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
        QTest::qWait(100);
        QVERIFY(clientRuns());
    } else {
        QVERIFY(!m_window->isVisible());
        // Quitting removes the tray, which is what clientRuns watches; it happens asynchronously,
        // so the check polls.
        QTRY_VERIFY(!clientRuns()); // the core quit
    }
}

void TestMainWindow::quitEntryQuitsWhateverTheMode()
{
    SettingsStore::instance()->setCloseQuestion(true);
    SettingsStore::instance()->setCloseMode(1);
    createWindow();
    // The quit entry bypasses both the question and the tray mode set above.
    m_window->st_quitApp();
    QVERIFY(!m_window->isVisible());
    QTRY_VERIFY(!clientRuns());
    // No close question may be left open.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestMainWindow::secondStartShowsAHiddenWindow()
{
    createWindow();
    m_window->hide();
    // Brings the hidden window back and puts it on top.
    m_client->core().showMainWindow(); // what a second start asks for
    QTRY_VERIFY(m_window->isVisible());
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);

    m_window->showMinimized();
    QTRY_VERIFY(m_window->isMinimized());
    // A tray double-click restores a minimised window.
    m_client->tray()->activate(QSystemTrayIcon::DoubleClick);
    QTRY_VERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::bringToFrontTwiceAndDeactivation()
{
    createWindow();
    m_client->tray()->activate(QSystemTrayIcon::Trigger);
    m_client->tray()->activate(QSystemTrayIcon::DoubleClick);
    // The two activations are delivered asynchronously, so the wait lets both arrive before
    // checking.
    QTest::qWait(100); // both requests delivered
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The flag must reach the native window as well as the widget.
    QVERIFY(m_window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    const WId id = m_window->winId();

    // The same native window, no longer on top: never made anew.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(m_window, &deactivate);
    QVERIFY(!(m_window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(m_window->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(m_window->isVisible());
    // Dropping the on-top flag must not recreate the native window, which an id change would show.
    QCOMPARE(m_window->winId(), id);

    // A window hidden while on top stays hidden when it loses activation.
    m_window->bringToFront();
    m_window->hide();
    QApplication::sendEvent(m_window, &deactivate);
    // Deactivation only drops the on-top flag; it must not show the hidden window again.
    QVERIFY(!m_window->isVisible());

    // The context menu does not bring the window to the front.
    m_client->tray()->activate(QSystemTrayIcon::Context);
    QTest::qWait(100);
    // A context activation opens the tray menu, not the window.
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
