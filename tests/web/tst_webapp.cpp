// The web side against a core played by the test: every message the core
// may send, and what the web side's windows ask of the core. The pages come
// from the reference service.

#include "BrowserTestUtil.h"
#include "ClientMessages.h"
#include "DialogDriver.h"
#include "FakeCore.h"
#include "MainWindow.h"
#include "MessagePopup.h"
#include "OtherLoginDlg.h"
#include "RunningDevService.h"
#include "SWebBrowser.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "UrlCatcher.h"
#include "UserCenterDlg.h"
#include "UserDataFields.h"
#include "WebApp.h"
#include "WebAxWidget.h"
#include "WebRegsiter.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ClientMessage;
using BrowserTestUtil::evaluate;

namespace {

// Builds the fields of a kUser message the way the core would, from just a name and a token.
QJsonObject userFields(const QString &name, const QString &token)
{
    UserData user;
    user.username = name;
    user.token = token;
    return UserDataFields::toFields(user);
}

} // namespace

class TestWebApp : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void mainWindowIsMadeWhenFirstShown();
    void shownAtStartThenGreetedLoadsThePagesOnce();
    void userChangesReachTheMainWindow();
    void linkPopupNeedsNoMainWindow();
    void closeOtherWindowsClosesThePopup();
    void searchBoxOfAWindowMadeForTheLink_data();
    void searchBoxOfAWindowMadeForTheLink();
    void userCentre_data();
    void userCentre();
    void providerLoginPage();
    void registrationPage();
    void settingsChangedReadsTheFileAgain();
    void windowRequestsGoToTheCore_data();
    void windowRequestsGoToTheCore();
    void unknownMessageChangesNothing();

private:
    MainWindow *showMainWindow();
    int tabRequests(const QString &token) const;
    MessagePopup *shownPopup() const;

    std::unique_ptr<RunningDevService> m_service;
    FakeCore m_core;
    std::unique_ptr<WebApp> m_web;
    // Context passed to whenModal; reset first in cleanup, before the web side and the service go.
    std::unique_ptr<QObject> m_scope;
    UrlCatcher m_opened;
};

void TestWebApp::init()
{
    m_scope = std::make_unique<QObject>();
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    SettingsStore::instance()->setCloseQuestion(false);
    m_core.sent.clear();
    m_opened.urls.clear();
    // Made last, on the fake core, once the service is listening.
    m_web = std::make_unique<WebApp>(&m_core);
}

void TestWebApp::cleanup()
{
    m_scope.reset();
    m_web.reset();
    m_service.reset();
}

MainWindow *TestWebApp::showMainWindow()
{
    // Asks through the core as the real one would. Waits up to 10 s for the window to exist and be
    // visible, and returns null on timeout so callers can QVERIFY it.
    m_core.receive(ToWeb::kShowMainWindow);
    const bool shown = QTest::qWaitFor(
        [this] { return m_web->mainWindow() && m_web->mainWindow()->isVisible(); }, 10000);
    return shown ? m_web->mainWindow() : nullptr;
}

int TestWebApp::tabRequests(const QString &token) const
{
    int count = 0;
    // The five tab pages, each requested with the token in its query; a total of 5 means each
    // loaded once. With an empty token the query ends in token=.
    for (const char *name : {"zhe", "temai", "mall", "help", "home"})
        count += m_service->requestsTo(
            QStringLiteral("/client2/%1.html?token=%2").arg(QLatin1String(name), token));
    return count;
}

MessagePopup *TestWebApp::shownPopup() const
{
    // The popup may exist while hidden; only a visible one counts as shown.
    MessagePopup *popup = m_web->linkPopup();
    return popup && popup->isVisible() ? popup : nullptr;
}

void TestWebApp::mainWindowIsMadeWhenFirstShown()
{
    m_core.receive(ToWeb::kUser, userFields(QStringLiteral("demo"), QStringLiteral("t0k3n")));
    // Gives a user message time to act, if it would make a window or load pages; neither may
    // happen.
    QTest::qWait(100);
    QVERIFY(!m_web->mainWindow());
    QCOMPARE(tabRequests(QString()), 0);

    MainWindow *window = showMainWindow();
    QVERIFY(window);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
             QStringLiteral("demo"));
    // Each tab page is loaded once, with the token from the earlier user message.
    QTRY_COMPARE(tabRequests(QStringLiteral("t0k3n")), 5);
    // Showing the main window sends nothing back to the core.
    QVERIFY(m_core.sent.isEmpty());
}

// At the client's start the web side shows the main window by itself; the
// core's greeting with nobody logged in changes nothing.
void TestWebApp::shownAtStartThenGreetedLoadsThePagesOnce()
{
    m_web->showMainWindow();
    QVERIFY(m_web->mainWindow() && m_web->mainWindow()->isVisible());
    m_core.receive(ToWeb::kUser, userFields(QString(), QString()));
    // The greeting with nobody logged in must not reload the pages: one request now and still one
    // after 500 ms.
    QTRY_COMPARE(m_service->requestsTo(QStringLiteral("/client2/zhe.html")), 1);
    QTest::qWait(500);
    QCOMPARE(m_service->requestsTo(QStringLiteral("/client2/zhe.html")), 1);
}

void TestWebApp::userChangesReachTheMainWindow()
{
    MainWindow *window = showMainWindow();
    QVERIFY(window);
    m_core.receive(ToWeb::kUser, userFields(QStringLiteral("newbie"), QStringLiteral("abc")));
    QTRY_COMPARE(window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
                 QStringLiteral("newbie"));
    QTRY_COMPARE(tabRequests(QStringLiteral("abc")), 5);
    // An empty user logs the window out: the login button shows again and the window's token is
    // empty.
    m_core.receive(ToWeb::kUser, userFields(QString(), QString()));
    QTRY_VERIFY(window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
    QVERIFY(window->user().token.isEmpty());
}

void TestWebApp::linkPopupNeedsNoMainWindow()
{
    m_core.receive(ToWeb::kUser, userFields(QStringLiteral("demo"), QStringLiteral("t0k3n")));
    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866");
    m_core.receive(ToWeb::kShowLink, {{"link", link}});
    QTRY_VERIFY(shownPopup());
    QVERIFY(!m_web->mainWindow());
    // The look-up URL is /search.html with the link percent-encoded as url and the token from the
    // user message appended, with no main window made.
    QCOMPARE(shownPopup()->lookUpUrl().toEncoded(),
             m_service->service().url(QStringLiteral("/search.html?url=")).toLatin1()
                 + QUrl::toPercentEncoding(link) + "&token=t0k3n");
    QTRY_COMPARE(m_service->requestsTo(QStringLiteral("/client2/item.html?url=")), 1);

    // A second link goes into the same popup.
    MessagePopup *first = shownPopup();
    // A second link goes to the popup already shown, not a new one; the tmall check proves it took
    // the new link.
    m_core.receive(ToWeb::kShowLink,
                   {{"link", QStringLiteral("https://detail.tmall.com/item.htm?id=2")}});
    QTRY_VERIFY(shownPopup()->lookUpUrl().toString().contains(QStringLiteral("tmall")));
    QCOMPARE(shownPopup(), first);
}

void TestWebApp::closeOtherWindowsClosesThePopup()
{
    MainWindow *window = showMainWindow();
    m_core.receive(ToWeb::kShowLink,
                   {{"link", QStringLiteral("https://item.taobao.com/item.htm?id=1")}});
    QTRY_VERIFY(shownPopup());
    // Only the popup closes; the main window stays visible.
    m_core.receive(ToWeb::kCloseOtherWindows);
    QTRY_VERIFY(!shownPopup());
    QVERIFY(window->isVisible());
}

// The first copied link of a web side that was not running: the main
// window is made for it and its first tab is still loading.
void TestWebApp::searchBoxOfAWindowMadeForTheLink_data()
{
    QTest::addColumn<bool>("moveButton");
    QTest::newRow("brought up with the button") << true;
    // Kept for the main window made later; no window, no page before.
    QTest::newRow("kept for the next main window") << false;
}

void TestWebApp::searchBoxOfAWindowMadeForTheLink()
{
    QFETCH(bool, moveButton);
    // The double quote and apostrophe check that the link reaches the page's input unaltered by
    // any quoting on the way.
    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=9&x=\"'");
    m_core.receive(ToWeb::kFillSearchBox, {{"link", link}, {"moveButton", moveButton}});
    if (!moveButton) {
        QTest::qWait(200);
        QVERIFY(!m_web->mainWindow());
        m_core.receive(ToWeb::kShowMainWindow);
    }
    QTRY_VERIFY(m_web->mainWindow());
    WebAxWidget *first =
        m_web->mainWindow()->findChild<SWebBrowser *>(QStringLiteral("firstPage"))->webAxWidget();
    // The first tab may still be loading, hence the 15 s poll of the url input's value.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(*first, QStringLiteral("document.getElementById('url').value")).toString(), link,
        15000);
}

void TestWebApp::userCentre_data()
{
    QTest::addColumn<bool>("personalTab");
    QTest::newRow("dialog") << false;
    QTest::newRow("personal tab") << true;
}

void TestWebApp::userCentre()
{
    QFETCH(bool, personalTab);
    m_core.receive(ToWeb::kUser, userFields(QStringLiteral("demo"), QStringLiteral("t0k3n")));
    bool dialog = false;
    // Runs when the centre opens modally. It records whether the first message sent was
    // kUserCentreShown with open true, then closes the dialog.
    whenModal<UserCenterDlg>(m_scope.get(), [&](UserCenterDlg *centre) {
        dialog = m_core.sent.value(0)
                 == IpcMessage{QString(ToCore::kUserCentreShown), {{QStringLiteral("open"), true}}};
        centre->close();
    });
    m_core.receive(ToWeb::kShowUserCentre, {{"personalTab", personalTab}});
    QTRY_VERIFY(m_web->mainWindow());
    auto *stack = m_web->mainWindow()->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    if (personalTab) {
        // The personal tab switches the stack to index 3, with no dialog and nothing sent to the
        // core.
        QTRY_COMPARE(stack->currentIndex(), 3);
        QTest::qWait(100);
        QVERIFY(!dialog);
        QVERIFY(m_core.sent.isEmpty());
    } else {
        QTRY_VERIFY(dialog);
        // The dialog reports itself twice, open true then open false on closing, and loads the
        // alipay page once with the token.
        QTRY_COMPARE(m_core.sentTypes(),
                     (QStringList{ToCore::kUserCentreShown, ToCore::kUserCentreShown}));
        QCOMPARE(m_core.sent.last().fields.value("open").toBool(), false);
        QTRY_COMPARE(m_service->requestsTo(QStringLiteral("/client2/alipay.html?token=t0k3n")), 1);
    }
}

void TestWebApp::providerLoginPage()
{
    QSize size;
    bool onTop = false; // above the core's login dialog, which stays on top
    whenModal<OtherLoginDlg>(m_scope.get(), [&](OtherLoginDlg *page) {
        size = page->size();
        onTop = page->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Open until the provider's page was asked for.
        if (!QTest::qWaitFor(
                [this] { return m_service->requestsTo(QStringLiteral("/qqloginurl.html")) > 0; },
                30000))
            qWarning("The provider's page was never asked for");
        page->close();
    });
    // The width and height in the message become the page's size, 570 by 400.
    m_core.receive(ToWeb::kShowProviderLogin, {{"provider", 0}, {"width", 570}, {"height", 400}});
    // Closing without an answer sends just kProviderClosed, with answered false.
    QTRY_COMPARE(m_core.sentTypes(), QStringList{ToCore::kProviderClosed});
    QCOMPARE(size, QSize(570, 400));
    QVERIFY(onTop);
    QCOMPARE(m_core.sent.first().fields.value("answered").toBool(), false);
    QCOMPARE(m_service->requestsTo(QStringLiteral("/qqloginurl.html")), 1);
    QVERIFY(!m_web->mainWindow());
}

void TestWebApp::registrationPage()
{
    bool shown = false;
    int pages = 0;
    whenModal<WebRegsiter>(m_scope.get(), [&](WebRegsiter *page) {
        shown = page->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Asked for again while open: the same page, no second one.
        m_core.receive(ToWeb::kShowRegistration);
        QTest::qWait(200);
        for (QWidget *widget : QApplication::topLevelWidgets())
            pages += qobject_cast<WebRegsiter *>(widget) && widget->isVisible() ? 1 : 0;
        page->close();
    });
    m_core.receive(ToWeb::kShowRegistration);
    QTRY_VERIFY(shown);
    QTRY_COMPARE(m_core.sentTypes(), QStringList{ToCore::kRegistrationClosed});
    QCOMPARE(pages, 1);
}

// The core's settings dialog wrote the file.
void TestWebApp::settingsChangedReadsTheFileAgain()
{
    SettingsStore *store = SettingsStore::instance();
    // The store writes 0 and syncs. The file is then changed to 1 behind its back, and only the
    // kSettingsChanged message makes the store read it again.
    store->setCloseMode(0);
    store->sync();
    QSettings(store->filePath(), QSettings::IniFormat).setValue(QStringLiteral("CloseMode"), 1);
    m_core.receive(ToWeb::kSettingsChanged);
    QTRY_COMPARE(store->closeMode(), 1);
}

void TestWebApp::windowRequestsGoToTheCore_data()
{
    QTest::addColumn<QString>("control"); // object name, or the menu entry's text
    QTest::addColumn<QString>("message");
    QTest::addColumn<QJsonObject>("fields");
    QTest::newRow("login button") << "title_loginBtn" << QString(ToCore::kLoginRequested)
                                  << QJsonObject();
    QTest::newRow("update button")
        << "btn_update" << QString(ToCore::kUpdateCheckRequested) << QJsonObject();
    QTest::newRow("personal tab") << "FourthTabButton" << QString(ToCore::kUserCentreRequested)
                                  << QJsonObject{{"personalTab", true}};
    QTest::newRow("savings") << "btn_save4u" << QString(ToCore::kUserCentreRequested)
                             << QJsonObject{{"personalTab", true}};
    QTest::newRow("user centre entry") << "用户中心" << QString(ToCore::kUserCentreRequested)
                                       << QJsonObject{{"personalTab", false}};
    QTest::newRow("settings entry")
        << "系统设置" << QString(ToCore::kSettingsRequested) << QJsonObject();
    QTest::newRow("update entry") << "检查更新" << QString(ToCore::kUpdateCheckRequested)
                                  << QJsonObject();
    QTest::newRow("change user entry")
        << "更改用户" << QString(ToCore::kChangeUserRequested) << QJsonObject();
    QTest::newRow("quit entry") << "退出" << QString(ToCore::kQuitClientRequested) << QJsonObject();
    // close is not an object name: it calls closeWindow. With close mode 0, set in the test,
    // closing is expected to send the quit request.
    QTest::newRow("closing with quit chosen")
        << "close" << QString(ToCore::kQuitClientRequested) << QJsonObject();
}

void TestWebApp::windowRequestsGoToTheCore()
{
    QFETCH(QString, control);
    QFETCH(QString, message);
    QFETCH(QJsonObject, fields);
    MainWindow *window = showMainWindow();
    QVERIFY(window);
    SettingsStore::instance()->setCloseMode(0);
    if (control == QLatin1String("close")) {
        window->closeWindow();
    } else if (auto *button = window->findChild<QAbstractButton *>(control)) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        bool found = false;
        for (QAction *action : window->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
            if (action->text() == control) {
                action->trigger();
                found = true;
            }
        }
        QVERIFY(found);
    }
    // Exactly one message reaches the core, with exactly these fields.
    QTRY_COMPARE(m_core.sent, (QList<IpcMessage>{{message, fields}}));
}

void TestWebApp::unknownMessageChangesNothing()
{
    // Turns the expected warning into no failure; QTest also fails the test if that warning is
    // never printed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown message.*nonsense"));
    m_core.receive(QStringLiteral("nonsense"));
    QTest::qWait(50);
    // An unknown message neither makes a window nor sends anything back.
    QVERIFY(!m_web->mainWindow());
    QVERIFY(m_core.sent.isEmpty());
}

QTEST_MAIN(TestWebApp)
#include "tst_webapp.moc"
