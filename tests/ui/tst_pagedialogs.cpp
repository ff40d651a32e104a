// Dialogs that the service's pages open through the script bridge, end to
// end: a click in a tab's page, the main window's dialog, and that dialog's
// own page from the reference service, all in the one renderer process that
// the service's pages share.

#include "BrowserTestUtil.h"
#include "DialogDriver.h"
#include "LoginDlg.h"
#include "MainWindow.h"
#include "OtherLoginDlg.h"
#include "RunningDevService.h"
#include "SWebBrowser.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "UserCenterDlg.h"
#include "WebAxWidget.h"
#include "WebRegsiter.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::waitUntil;

namespace {

// Evaluated while a dialog is open: only a page whose renderer is not
// waiting for the bridge answers within the time.
constexpr int kAnswerMs = 5000;
// Upper bound for each wait on a page load, an element, a dialog step or a request count; the
// user-centre test doubles it because its handler waits on a tab reload and then on five tab
// loads, each with this bound.
constexpr int kPageMs = 20000;

} // namespace

// Each test opens a fresh main window against a fresh reference service and drives the chain of
// modal dialogs from inside whenModal handlers, recording the steps it reaches in a list that is
// compared once the chain has unwound.
class TestPageDialogs : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, so the test profile is in
    // place before any widget or setting is touched.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void loginLinkThenRegistrationLogsIn();
    void loginLinkThenProviderPages_data();
    void loginLinkThenProviderPages();
    void bindLinkOpensTheUserCentre();

private:
    void createWindow();
    // Finds the tab's browser by its object name, such as "firstPage" or "thirdPage", and returns
    // the widget holding its page.
    WebAxWidget *tab(const char *pane) const
    {
        return m_window->findChild<SWebBrowser *>(QLatin1String(pane))->webAxWidget();
    }
    // Text of the main window's user-name label: empty while logged out, the account name once a
    // login has gone through.
    QString userName() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text();
    }
    // Sum over the five tab pages of requests carrying a token in the query; one full reload of
    // the tabs after a login raises it by 5.
    int tabRequestsWithToken() const;
    // Clicks the page's element with the mouse, as the user would.
    bool clickInPage(WebAxWidget *view, const QString &selector);
    bool waitForElement(WebAxWidget *view, const QString &selector);

    std::unique_ptr<RunningDevService> m_service;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QObject> m_scope;
};

// Runs before each test: a new service, and a store with no saved account and with auto-login and
// the close question off, so the window starts logged out and closing asks nothing.
void TestPageDialogs::init()
{
    m_scope = std::make_unique<QObject>();
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QString(), QString());
    store->setAutoLogin(false);
    store->setCloseQuestion(false);
}

// Torn down in order: the scope handed to whenModal first, then the window whose dialogs it
// watches, and the service its pages load from last.
void TestPageDialogs::cleanup()
{
    m_scope.reset();
    m_window.reset();
    m_service.reset();
}

void TestPageDialogs::createWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

int TestPageDialogs::tabRequestsWithToken() const
{
    int count = 0;
    for (const char *tab : {"zhe", "temai", "mall", "help", "home"})
        count += m_service->requestsTo(QStringLiteral("/client2/%1.html?token=").arg(tab));
    return count;
}

// The selector is pasted between single quotes in the script, so it must not contain one; the wait
// ends false after kPageMs if the element never appears.
bool TestPageDialogs::waitForElement(WebAxWidget *view, const QString &selector)
{
    const QString script = QStringLiteral("!!document.querySelector('%1')").arg(selector);
    return waitUntil([&] { return evaluate(*view, script).toBool(); }, kPageMs);
}

bool TestPageDialogs::clickInPage(WebAxWidget *view, const QString &selector)
{
    if (!waitForElement(view, selector))
        return false;
    // Centre of the element's box in the page's viewport, used unchanged as widget coordinates: a
    // box at left 10, width 40, top 100, height 20 gives the point (30, 110).
    const QVariantList centre =
        evaluate(*view, QStringLiteral("(function () { var r = document.querySelector('%1')"
                                       ".getBoundingClientRect();"
                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                            .arg(selector))
            .toList();
    // The focus proxy is the widget that takes the page's mouse input; without it, or without a
    // two-number answer, the click is reported as failed.
    QWidget *target = view->focusProxy();
    if (centre.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(centre[0].toInt(), centre[1].toInt()));
    return true;
}

void TestPageDialogs::loginLinkThenRegistrationLogsIn()
{
    createWindow();
    WebAxWidget *zhe = tab("firstPage");
    QStringList steps;
    // Armed before the click at the end of this test that opens the login dialog; it runs while
    // that dialog is shown modally.
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *login) {
        steps << QStringLiteral("login dialog");
        // The calling page went past its call: it answers scripts.
        steps << evaluate(*zhe, QStringLiteral("document.title"), kAnswerMs).toString();
        // Armed before registerBtn is pressed, so it handles the registration dialog opened from
        // this login dialog.
        whenModal<WebRegsiter>(m_scope.get(), [&](WebRegsiter *registration) {
            auto *page = registration->findChild<WebAxWidget *>(QStringLiteral("axWidget"));
            // Rejecting ends the dialog, so a form that never loads fails the step comparison
            // instead of leaving the test waiting.
            if (!waitForElement(page, QStringLiteral("#submit"))) {
                registration->reject();
                return;
            }
            steps << QStringLiteral("registration form");
            // Fills the three fields directly, then submits with a real mouse click so the page's
            // own submit handling runs.
            evaluate(*page, QStringLiteral("document.getElementById('id').value='fresh_user';"
                                           "document.getElementById('password').value='fresh123';"
                                           "document.getElementById('confirm').value='fresh123';"));
            clickInPage(page, QStringLiteral("#submit"));
        });
        // The registration dialog runs inside this click, as the checked order shows:
        // "registration closed" comes after "registration form".
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("registerBtn")),
                          Qt::LeftButton);
        steps << QStringLiteral("registration closed");
        if (login->isVisible()) // not logged in by the registration
            login->reject();
    });
    QVERIFY(clickInPage(zhe, QStringLiteral(".bar a")));

    // The page closes the registration 2.5 s after the account was made.
    QVERIFY(waitUntil([this] { return userName() == QLatin1String("fresh_user"); }, kPageMs));
    // The second step is the first tab's document title, read while the login dialog was open.
    QCOMPARE(steps,
             (QStringList{"login dialog", "查返利", "registration form", "registration closed"}));
    QCOMPARE(m_service->requestsTo(QStringLiteral("/client2/register.html")), 1);
    // The login that follows registration reaches the service once with the new account name.
    QCOMPARE(m_service->requestsTo(
                 QStringLiteral("/client/login.html/?username=fresh_user&password=***")),
             1);
    // Once logged in, all five tabs load again with the token.
    QVERIFY(waitUntil([this] { return tabRequestsWithToken() == 5; }, kPageMs));
}

// One row per provider button of the login dialog: the provider page it must fetch once, the size
// its dialog must have, and whether the test logs in through the provider's form or closes the
// dialog.
void TestPageDialogs::loginLinkThenProviderPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("logIn"); // through the provider's form, or closed
    QTest::newRow("QQ, logging in") << "QQLoginBtn"
                                    << "/qqloginurl.html" << QSize(570, 400) << true;
    QTest::newRow("Taobao") << "taobaoLoginBtn"
                            << "/taobaologinurl.html" << QSize(570, 550) << false;
    QTest::newRow("Weibo") << "sinaLoginBtn"
                           << "/sinaloginurl.html" << QSize(570, 380) << false;
    QTest::newRow("Alipay, logging in") << "JFBLoginBtn"
                                        << "/alipayloginurl.html" << QSize(930, 600) << true;
}

void TestPageDialogs::loginLinkThenProviderPages()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(QSize, size);
    QFETCH(bool, logIn);
    createWindow();
    QStringList steps;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *login) {
        whenModal<OtherLoginDlg>(m_scope.get(), [&](OtherLoginDlg *provider) {
            // Recorded only on an exact size match, so a wrong size leaves the list without
            // "sized" and the comparison after the chain fails.
            if (provider->size() == size)
                steps << QStringLiteral("sized");
            auto *view = provider->findChild<WebAxWidget *>(QStringLiteral("WebBrowser"));
            // The provider's form loads and the dialog shows it.
            if (!waitUntil([view] { return view->isVisible(); }, kPageMs)
                || !waitForElement(view, QStringLiteral("form"))) {
                // Rejecting ends the provider dialog so the login dialog's handler, and then the
                // test, can go on.
                provider->reject();
                return;
            }
            steps << QStringLiteral("provider form");
            if (!logIn) {
                provider->close();
                return;
            }
            // The form is submitted by script, not by a click, with fixed user and password
            // values; the login that follows is checked through the user-name label.
            evaluate(*view, QStringLiteral("document.querySelector('input[name=user]').value="
                                           "'小明';document.querySelector('input[name=password]')"
                                           ".value='123456';document.querySelector('form')"
                                           ".submit();"));
        });
        // Pressing the provider button opens the provider dialog handled above; its outcome
        // decides what happens to the login dialog next.
        QTest::mouseClick(login->findChild<QPushButton *>(button), Qt::LeftButton);
        if (!logIn) {
            // After the provider dialog is closed without logging in, the login dialog must take
            // input again; this is the third step.
            if (login->isEnabled())
                steps << QStringLiteral("login enabled again");
            login->reject();
        } else if (!waitUntil([login] { return !login->isVisible(); }, kPageMs)) {
            login->reject(); // the provider's login did not end it
        }
    });
    QVERIFY(clickInPage(tab("firstPage"), QStringLiteral(".bar a")));
    // Two steps when logging in, three when the provider dialog was closed.
    QVERIFY(waitUntil([&] { return steps.size() == (logIn ? 2 : 3); }, kPageMs));
    QCOMPARE(steps.mid(0, 2), (QStringList{"sized", "provider form"}));
    QCOMPARE(m_service->requestsTo(page), 1);
    if (logIn) {
        // The label ends with an underscore and the name typed into the provider form.
        QVERIFY(
            waitUntil([this] { return userName().endsWith(QStringLiteral("_小明")); }, kPageMs));
        QVERIFY(waitUntil([this] { return tabRequestsWithToken() == 5; }, kPageMs));
    } else {
        QCOMPARE(steps.last(), QStringLiteral("login enabled again"));
        // No modal dialog may be left once the chain has unwound, and the window stays logged out.
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }, kPageMs));
        QCOMPARE(userName(), QString());
    }
}

// Starts logged in through auto-login with a saved account, opens the user centre from the first
// tab's link, binds an account there and checks that the tabs reload while the dialog is still
// open.
void TestPageDialogs::bindLinkOpensTheUserCentre()
{
    SettingsStore::instance()->saveAccount(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    SettingsStore::instance()->setAutoLogin(true);
    createWindow();
    // Auto-login is done when all five tabs have loaded with a token.
    QVERIFY(waitUntil([this] { return tabRequestsWithToken() == 5; }, kPageMs));
    WebAxWidget *zhe = tab("firstPage");
    WebAxWidget *mall = tab("thirdPage");
    QVERIFY(waitForElement(zhe, QStringLiteral(".bar a")));

    QStringList steps;
    int before = 0;
    whenModal<UserCenterDlg>(m_scope.get(), [&](UserCenterDlg *centre) {
        auto *page = centre->findChild<WebAxWidget *>(QStringLiteral("webBrowser"));
        if (!waitForElement(page, QStringLiteral("#bindform"))) {
            centre->close();
            return;
        }
        steps << QStringLiteral("binding form");
        // Another tab of the service reloads meanwhile.
        QSignalSpy reloaded(mall, &WebAxWidget::DocumentComplete);
        mall->dynamicCall("Refresh()");
        if (reloaded.wait(kPageMs))
            steps << QStringLiteral("other tab reloaded");
        // Taken after the reload has finished, so that tab's own request is not counted among the
        // five expected below.
        before = tabRequestsWithToken();
        evaluate(*page, QStringLiteral("document.getElementById('alipay_id').value="
                                       "'newbie@example.com';document.getElementById("
                                       "'alipay_name').value='李四';"));
        clickInPage(page, QStringLiteral("#bindform button"));
        // The page reports the binding, the main window reloads its tabs.
        if (waitUntil([&] { return tabRequestsWithToken() == before + 5; }, kPageMs))
            steps << QStringLiteral("bound");
        centre->close();
    });
    QVERIFY(clickInPage(zhe, QStringLiteral(".bar a")));
    // Twice kPageMs, since the handler itself waits on a reload and then on five tab loads.
    QVERIFY(waitUntil([&] { return steps.size() == 3; }, 2 * kPageMs));
    QCOMPARE(steps, (QStringList{"binding form", "other tab reloaded", "bound"}));
    QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }, kPageMs));
    // After binding, the alipay page is requested with a token.
    QVERIFY(m_service->requestsTo(QStringLiteral("/client2/alipay.html?token=")) >= 1);
    QCOMPARE(userName(), QStringLiteral("newbie"));
}

QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
