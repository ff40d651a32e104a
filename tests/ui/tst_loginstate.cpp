// The client's login state against the reference service, including the
// dialogs that the service's pages open through the script bridge, end to
// end: a click in a tab's page, the core's login dialog, and the pages it
// opens on the web side, with core and web side in this process.

#include "BrowserTestUtil.h"
#include "DialogDriver.h"
#include "InProcessClient.h"
#include "LoginDlg.h"
#include "MainWindow.h"
#include "OtherLoginDlg.h"
#include "RunningDevService.h"
#include "SWebBrowser.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "TrayIcon.h"
#include "UserCenterDlg.h"
#include "WebAxWidget.h"
#include "WebRegsiter.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::waitUntil;

namespace {

// Evaluated while a dialog is open: only a page whose renderer is not
// waiting for the bridge answers within the time.
constexpr int kAnswerMs = 5000;
// Only an upper bound: a chain of pages and dialogs under the sanitizers on
// a busy machine takes a good part of it.
constexpr int kPageMs = 45000;

// Fills the login dialog's two fields and presses its login button, finding each widget by object
// name, so these names must match the dialog's own.
void logInAs(LoginDlg *dialog, const QString &user, const QString &password)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("ID_lineEdit"))->setText(user);
    dialog->findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))->setText(password);
    dialog->findChild<QPushButton *>(QStringLiteral("btn_login"))->click();
}

} // namespace

// Each test gets a fresh service and settings from init, but the client exists only once the test
// calls createWindow, so settings written before that call decide how the client starts. Handlers
// for modal dialogs are registered on m_scope before the action that opens them: several tests
// check results right after that action returns, which shows the handler has already run by then.
class TestLoginState : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application object, so the test profile is
    // in place before any client code runs.
    static void initMain() { TestProfile::setUp(); }

private slots:
    // Runs before every test and data row.
    void init();
    void cleanup();

    void autoLoginRefreshesEverything();
    void savedNameWithoutPasswordWaitsForTheUser();
    void changeOfUserReverts();
    void bindWhileLoggedOutAsksForLoginFirst();
    void bindResultUpdatesAtOnce_data();
    void bindResultUpdatesAtOnce();
    void userCentreQuitLogsOut();
    void personalTabNeedsALogin();
    void loginLinkThenRegistrationLogsIn();
    void loginLinkThenProviderPages_data();
    void loginLinkThenProviderPages();
    void bindLinkOpensTheUserCentre();

private:
    void createWindow();
    void logIn(const QString &user, const QString &password);
    // Requests of the five tabs' pages, with or without a token.
    int tabRequests(bool withToken) const;
    WebAxWidget *tab(const char *pane) const
    {
        return m_window->findChild<SWebBrowser *>(QLatin1String(pane))->webAxWidget();
    }
    QString userName() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text();
    }
    // Clicks the page's element with the mouse, as the user would.
    bool clickInPage(WebAxWidget *view, const QString &selector);
    bool waitForElement(WebAxWidget *view, const QString &selector);
    QString saved() const
    {
        return m_window->findChild<QPushButton *>(QStringLiteral("btn_save4u"))->text();
    }
    bool menusOfferChangeUser() const;

    std::unique_ptr<RunningDevService> m_service;
    std::unique_ptr<InProcessClient> m_client;
    MainWindow *m_window = nullptr;
    // What drives the dialogs of one test; it ends with the test.
    std::unique_ptr<QObject> m_scope;
};

// Clears the stored account and turns off auto-login and the close question. Without this, an
// account or auto-login setting left by one test would log the next test's client in on startup.
void TestLoginState::init()
{
    m_scope = std::make_unique<QObject>();
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QString(), QString());
    store->setAutoLogin(false);
    store->setCloseQuestion(false);
}

// The scope goes first, so the dialog handlers, which capture locals of the finished test by
// reference, are dropped before anything else. m_window is cleared because it only borrows the
// client's window. The client goes before the service it talks to.
void TestLoginState::cleanup()
{
    m_scope.reset();
    m_window = nullptr;
    m_client.reset();
    m_service.reset();
}

// A QVERIFY failure here returns only from this helper: the calling test goes on and fails at its
// next check.
void TestLoginState::createWindow()
{
    m_client = std::make_unique<InProcessClient>();
    m_window = m_client->mainWindow();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The handler has to exist before login() is called, because it is what answers the dialog that
// the call opens.
void TestLoginState::logIn(const QString &user, const QString &password)
{
    whenModal<LoginDlg>(m_scope.get(),
                        [user, password](LoginDlg *dialog) { logInAs(dialog, user, password); });
    m_client->core().login();
}

// Sums the loads of the five tab pages. The untokened count is the page's total minus its tokened
// loads. For example, if zhe.html was loaded once at startup and once after a login, requestsTo
// gives 2 and the tokened count gives 1, so zhe adds 1 either way. One load of each tab after a
// login makes tabRequests(true) equal 5.
int TestLoginState::tabRequests(bool withToken) const
{
    int count = 0;
    for (const char *name : {"zhe", "temai", "mall", "help", "home"}) {
        const QString page = QStringLiteral("/client2/%1.html").arg(QLatin1String(name));
        const int tokened = m_service->requestsTo(page + QStringLiteral("?token="));
        count += withToken ? tokened : m_service->requestsTo(page) - tokened;
    }
    return count;
}

// Counts the matching actions across the window's direct-child menus and the tray menu together.
// The result is true only for exactly two matches, so one match, or three, gives false.
bool TestLoginState::menusOfferChangeUser() const
{
    int menus = 0;
    QList<QMenu *> all = m_window->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    all << m_client->tray()->menu();
    for (QMenu *menu : std::as_const(all)) {
        // The comparison adds 1 for each action whose text matches and 0 for every other action.
        for (QAction *action : menu->actions())
            menus += action->text() == QStringLiteral("更改用户");
    }
    return menus == 2;
}

// The account and auto-login are stored before the client exists, so the client logs in without
// showing a dialog.
void TestLoginState::autoLoginRefreshesEverything()
{
    SettingsStore::instance()->saveAccount(QStringLiteral("demo"), QStringLiteral("demo123"));
    SettingsStore::instance()->setAutoLogin(true);
    createWindow(); // logs in by itself once the event loop runs
    // QTRY is needed here: the automatic login only starts once the event loop runs, and each tab
    // then reloads with the token.
    QTRY_COMPARE(tabRequests(true), 5);
    QVERIFY(!m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
    auto *name = m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"));
    QVERIFY(name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("demo"));
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("welcomeLabel"))->isVisible());
    QCOMPARE(saved(), QStringLiteral("已为您节省：356.8元"));
    // Logging in adds the change-user entry to both a window menu and the tray menu.
    QVERIFY(menusOfferChangeUser());
    // The messages are fetched for the user.
    QTRY_VERIFY(
        !m_service->log()
             .filter(QStringLiteral("/client/usermsg.html?userid=10001&username=demo&token="))
             .isEmpty());
}

// Auto-login is on, but the stored password is empty. The handler records any login dialog, so the
// test can show that none was opened.
void TestLoginState::savedNameWithoutPasswordWaitsForTheUser()
{
    SettingsStore::instance()->saveAccount(QStringLiteral("demo"), QString());
    SettingsStore::instance()->setAutoLogin(true);
    bool asked = false;
    whenModal<LoginDlg>(m_scope.get(), [&asked](LoginDlg *dialog) {
        asked = true;
        dialog->reject();
    });
    createWindow();
    // The five untokened startup loads show that the client is up before the test checks for the
    // absence of a login.
    QTRY_COMPARE(tabRequests(false), 5);
    QTest::qWait(300); // well past the zero-delay login it must not schedule
    QVERIFY(!asked);
    // No login request at all reached the service.
    QCOMPARE(m_service->requestsTo(QStringLiteral("/client/login.html")), 0);
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
}

// Logs in by the dialog and then uses the change-user action. The test expects that closing the
// dialog that follows leaves the client logged out, with auto-login off.
void TestLoginState::changeOfUserReverts()
{
    createWindow();
    logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    QTRY_COMPARE(tabRequests(true), 5);
    // Auto-login is turned on only after the login, so the later check shows that changing user
    // turned it off.
    SettingsStore::instance()->setAutoLogin(true);
    // The baseline is the untokened loads so far, which is 5 from startup. Reverting to logged out
    // must reload each tab once more without a token, so the check below expects 10.
    const int loggedOutLoads = tabRequests(false);

    // The login dialog that follows is closed without logging in.
    bool asked = false;
    whenModal<LoginDlg>(m_scope.get(), [&asked](LoginDlg *dialog) {
        asked = true;
        // The dialog opened for a change of user must not offer auto-login as already checked.
        QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("autoLoginCheckBtn"))->isChecked());
        dialog->reject();
    });
    // Triggers every direct-child action that carries the change-user text, not only the first
    // one.
    const QList<QAction *> actions = m_window->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        if (action->text() == QStringLiteral("更改用户")) {
            action->trigger();
        }
    }
    QTRY_VERIFY(asked);
    QTRY_COMPARE(tabRequests(false), loggedOutLoads + 5);
    QVERIFY(!SettingsStore::instance()->autoLogin());
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
    QVERIFY(!m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->isVisible());
    QCOMPARE(saved(), QStringLiteral("您尚未登录，请点击此处登录"));
    QVERIFY(!menusOfferChangeUser());
}

// A bind request made while logged out must first show the login dialog. The user centre may open
// only after that login has succeeded.
void TestLoginState::bindWhileLoggedOutAsksForLoginFirst()
{
    createWindow();
    QStringList order;
    whenModal<LoginDlg>(m_scope.get(), [&order](LoginDlg *dialog) {
        order << QStringLiteral("login");
        logInAs(dialog, QStringLiteral("newbie"), QStringLiteral("newbie123"));
    });
    whenModal<UserCenterDlg>(m_scope.get(), [&order](UserCenterDlg *centre) {
        order << QStringLiteral("user centre");
        centre->close();
    });
    // As the page asks for it.
    m_window->CppCall(QStringLiteral("OpenBindWindow"), QString());
    // Compares the whole list, which checks the order of the two dialogs as well as that both were
    // shown.
    QTRY_COMPARE(order, (QStringList{"login", "user centre"}));
    // The user centre was given the new user's token.
    const auto tokenIn = [this](const QString &path) {
        const QStringList lines = m_service->log().filter(path + QStringLiteral("?token="));
        return lines.value(0).section(QLatin1String("token="), 1).section(QLatin1Char(' '), 0, 0);
    };
    QTRY_VERIFY(!tokenIn(QStringLiteral("/client2/alipay.html")).isEmpty());
    QTRY_VERIFY(!tokenIn(QStringLiteral("/client2/zhe.html")).isEmpty());
    // The user centre's page and the reloaded tab must carry the same token, the one issued to
    // newbie.
    QCOMPARE(tokenIn(QStringLiteral("/client2/alipay.html")),
             tokenIn(QStringLiteral("/client2/zhe.html")));
    // A normal close keeps the user logged in.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
             QStringLiteral("newbie"));
}

// Each row pairs an amount with the exact savings text expected. Whole amounts show no decimals,
// and 1234567 shows in exponent form with six significant digits.
void TestLoginState::bindResultUpdatesAtOnce_data()
{
    // The column type must be float, to match QFETCH(float) below.
    QTest::addColumn<float>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 1432.01f << "已为您节省：1432.01元";
    QTest::newRow("whole") << 5.0f << "已为您节省：5元";
    QTest::newRow("zero") << 0.0f << "已为您节省：0元";
    QTest::newRow("large") << 1234567.0f << "已为您节省：1.23457e+06元";
}

void TestLoginState::bindResultUpdatesAtOnce()
{
    QFETCH(float, amount);
    QFETCH(QString, text);
    createWindow();
    logIn(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    QTRY_COMPARE(tabRequests(true), 5);
    // The user centre's page reports the binding while it is open.
    QString shown;
    // Reads the savings text inside the handler, while the centre is still open. This shows the
    // label changes as soon as bindFinished is emitted, not when the dialog closes.
    whenModal<UserCenterDlg>(m_scope.get(), [&](UserCenterDlg *centre) {
        BindInfo info;
        info.alipay_id = QStringLiteral("n@example.com");
        info.gongjiesheng = amount;
        // The signal gets a pointer to a local BindInfo, which is only valid until the handler
        // returns.
        emit centre->bindFinished(&info);
        shown = saved();
        centre->close();
    });
    m_window->openUserCentre(false);
    // Compared directly, without QTRY, because openUserCentre has returned and the handler has
    // already stored the text.
    QCOMPARE(shown, text);
    // The count of 10 is the 5 loads from the login plus 5 reloads after the binding.
    QTRY_COMPARE(tabRequests(true), 10);
}

// Pressing quit in the user centre must log the user out and show the login dialog. A later normal
// close of the centre must not log out again.
void TestLoginState::userCentreQuitLogsOut()
{
    createWindow();
    logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    QTRY_COMPARE(tabRequests(true), 5);
    // Auto-login is set after the login, so the check below shows that the quit cleared it.
    SettingsStore::instance()->setAutoLogin(true);

    whenModal<UserCenterDlg>(m_scope.get(), [](UserCenterDlg *centre) {
        centre->findChild<QPushButton *>(QStringLiteral("title_quitBtn"))->click();
    });
    bool askedToLogIn = false;
    whenModal<LoginDlg>(m_scope.get(), [&askedToLogIn](LoginDlg *dialog) {
        askedToLogIn = true;
        logInAs(dialog, QStringLiteral("newbie"), QStringLiteral("newbie123"));
    });
    m_window->st_userCentered();
    QTRY_VERIFY(askedToLogIn);
    QVERIFY(!SettingsStore::instance()->autoLogin()); // logged out on the way
    QTRY_COMPARE(m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
                 QStringLiteral("newbie"));
    // The count of 10 is the first login's 5 tokened loads plus 5 for newbie.
    QTRY_COMPARE(tabRequests(true), 10);

    // After an earlier quit, a normal close is no logout.
    bool openedAgain = false;
    whenModal<UserCenterDlg>(m_scope.get(), [&openedAgain](UserCenterDlg *centre) {
        openedAgain = true;
        centre->close();
    });
    m_window->st_userCentered();
    QTRY_VERIFY(openedAgain);
    // Gives any logout left pending by the earlier quit time to show, before the test checks that
    // nothing changed.
    QTest::qWait(200);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
             QStringLiteral("newbie"));
    // Compared without QTRY: any extra reload would mean the normal close logged out and back in.
    QCOMPARE(tabRequests(true), 10);
}

// The fourth tab needs a login. A refused login must keep the stack on the first page. An accepted
// one switches to index 3 and disables the tab's button.
void TestLoginState::personalTabNeedsALogin()
{
    createWindow();
    auto *stack = m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *fourth = m_window->findChild<QToolButton *>(QStringLiteral("FourthTabButton"));
    bool asked = false;
    whenModal<LoginDlg>(m_scope.get(), [&asked](LoginDlg *dialog) {
        asked = true;
        dialog->reject();
    });
    fourth->click();
    QTRY_VERIFY(asked);
    // Waits a little so that a late switch of the page would still be caught by the next
    // comparison.
    QTest::qWait(200);
    QCOMPARE(stack->currentIndex(), 0);

    whenModal<LoginDlg>(m_scope.get(), [](LoginDlg *dialog) {
        logInAs(dialog, QStringLiteral("demo"), QStringLiteral("demo123"));
    });
    fourth->click();
    QTRY_COMPARE(stack->currentIndex(), 3);
    QVERIFY(!fourth->isEnabled());
}

// Polls the page until the selector matches or kPageMs runs out. The selector goes inside a
// single-quoted script string, so it must not contain a single quote.
bool TestLoginState::waitForElement(WebAxWidget *view, const QString &selector)
{
    const QString script = QStringLiteral("!!document.querySelector('%1')").arg(selector);
    return waitUntil([&] { return evaluate(*view, script).toBool(); }, kPageMs);
}

// Returns false when the element, the drawn frames, its position or the focus proxy does not
// arrive in time. Callers inside dialog handlers ignore this result and let the missing step show
// the failure instead.
bool TestLoginState::clickInPage(WebAxWidget *view, const QString &selector)
{
    if (!waitForElement(view, selector))
        return false;
    // A user clicks what has been drawn: a click right after the element
    // came into the document may reach the page before its first frames,
    // and Chromium drops it (seen with Qt 6.8). Two animation frames later
    // the page is on screen and takes input.
    evaluate(*view, QStringLiteral("window.rebatoTestDrawn = false; requestAnimationFrame("
                                   "function () { requestAnimationFrame(function () {"
                                   " window.rebatoTestDrawn = true; }); });"));
    if (!waitUntil(
            [view] { return evaluate(*view, QStringLiteral("window.rebatoTestDrawn")).toBool(); },
            kPageMs))
        return false;
    // The element's centre in viewport pixels, for example [150, 20] for a box 100 wide and 40
    // high at left 100, top 0. It is used unchanged as a point in the focus proxy, which receives
    // the page's input.
    const QVariantList centre =
        evaluate(*view, QStringLiteral("(function () { var r = document.querySelector('%1')"
                                       ".getBoundingClientRect();"
                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                            .arg(selector))
            .toList();
    QWidget *target = view->focusProxy();
    // Anything other than a two-entry list, or a view with no focus proxy, counts as a failure.
    if (centre.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(centre[0].toInt(), centre[1].toInt()));
    return true;
}

// A click on the zhe tab's link opens the login dialog. Its register button opens the registration
// page, and the account made there logs in by itself.
void TestLoginState::loginLinkThenRegistrationLogsIn()
{
    createWindow();
    // The firstPage pane shows zhe.html, the first of the tabs that tabRequests counts.
    WebAxWidget *zhe = tab("firstPage");
    QStringList steps;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *login) {
        steps << QStringLiteral("login dialog");
        // The calling page went past its call: it answers scripts.
        steps << evaluate(*zhe, QStringLiteral("document.title"), kAnswerMs).toString();
        // Registered inside the login handler, because the registration dialog opens only from the
        // login dialog.
        whenModal<WebRegsiter>(m_scope.get(), [&](WebRegsiter *registration) {
            auto *page =
                registration->findChild<SWebBrowser *>(QStringLiteral("axWidget"))->webAxWidget();
            // If the form never loads, rejecting the dialog lets the test end with a wrong step
            // list instead of waiting for ever.
            if (!waitForElement(page, QStringLiteral("#submit"))) {
                registration->reject();
                return;
            }
            steps << QStringLiteral("registration form");
            evaluate(*page, QStringLiteral("document.getElementById('id').value='fresh_user';"
                                           "document.getElementById('password').value='fresh123';"
                                           "document.getElementById('confirm').value='fresh123';"));
            clickInPage(page, QStringLiteral("#submit"));
        });
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("registerBtn")),
                          Qt::LeftButton);
        // The registration's new account logs in and ends the dialog.
        if (waitUntil([login] { return !login->isVisible(); }, kPageMs))
            steps << QStringLiteral("logged in");
        else
            login->reject();
    });
    // The page's link starts the chain. Every dialog step above runs while this click's bridge
    // call is being handled.
    QVERIFY(clickInPage(zhe, QStringLiteral(".bar a")));

    // The page closes the registration 2.5 s after the account was made.
    QVERIFY(waitUntil([this] { return userName() == QLatin1String("fresh_user"); }, kPageMs));
    // The second entry is the zhe page's title, read while the login dialog was open.
    QCOMPARE(steps, (QStringList{"login dialog", "查返利", "registration form", "logged in"}));
    QCOMPARE(m_service->requestsTo(QStringLiteral("/client2/register.html")), 1);
    // Exactly one login request for the new account, matching the path as the service records it.
    QCOMPARE(m_service->requestsTo(
                 QStringLiteral("/client/login.html/?username=fresh_user&password=***")),
             1);
    QVERIFY(waitUntil([this] { return tabRequests(true) == 5; }, kPageMs));
}

// Each row names the provider button, the page it must request once, the size the provider dialog
// must have, and whether the test logs in through it.
void TestLoginState::loginLinkThenProviderPages_data()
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

// The test reaches the provider dialog the same way, through the page's link and the login dialog.
// It then either submits the provider's form or closes the dialog.
void TestLoginState::loginLinkThenProviderPages()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(QSize, size);
    QFETCH(bool, logIn);
    createWindow();
    QStringList steps;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *login) {
        whenModal<OtherLoginDlg>(m_scope.get(), [&](OtherLoginDlg *provider) {
            // The step is recorded only if the dialog has the row's size when it is shown. The
            // comparison below needs it first.
            if (provider->size() == size)
                steps << QStringLiteral("sized");
            auto *view = provider->findChild<WebAxWidget *>(QStringLiteral("WebBrowser"));
            // The provider's form loads and the dialog shows it.
            if (!waitUntil([view] { return view->isVisible(); }, kPageMs)
                || !waitForElement(view, QStringLiteral("form"))) {
                provider->reject();
                return;
            }
            steps << QStringLiteral("provider form");
            if (!logIn) {
                provider->close();
                return;
            }
            // Fills in the provider's form and submits it. The user name typed here becomes the
            // suffix checked after the login.
            evaluate(*view, QStringLiteral("document.querySelector('input[name=user]').value="
                                           "'小明';document.querySelector('input[name=password]')"
                                           ".value='123456';document.querySelector('form')"
                                           ".submit();"));
        });
        QTest::mouseClick(login->findChild<QPushButton *>(button), Qt::LeftButton);
        if (!logIn) {
            // Off while the provider's page is open, on again once it closed.
            if (!login->isEnabled() && waitUntil([login] { return login->isEnabled(); }, kPageMs))
                steps << QStringLiteral("login enabled again");
            login->reject();
        } else if (!waitUntil([login] { return !login->isVisible(); }, kPageMs)) {
            login->reject(); // the provider's login did not end it
        }
    });
    QVERIFY(clickInPage(tab("firstPage"), QStringLiteral(".bar a")));
    // The logging-in path records two steps, and the closing path records a third when the login
    // dialog is enabled again. The failure message lists the steps that were reached.
    QVERIFY2(waitUntil([&] { return steps.size() == (logIn ? 2 : 3); }, kPageMs),
             qPrintable(QStringLiteral("steps: ") + steps.join(QStringLiteral(", "))));
    QCOMPARE(steps.mid(0, 2), (QStringList{"sized", "provider form"}));
    // The provider's page is requested exactly once, whichever path the row takes.
    QCOMPARE(m_service->requestsTo(page), 1);
    if (logIn) {
        QVERIFY(
            waitUntil([this] { return userName().endsWith(QStringLiteral("_小明")); }, kPageMs));
        QVERIFY(waitUntil([this] { return tabRequests(true) == 5; }, kPageMs));
    } else {
        QCOMPARE(steps.last(), QStringLiteral("login enabled again"));
        // No modal dialog may be left open once the login dialog has been rejected.
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }, kPageMs));
        QCOMPARE(userName(), QString());
    }
}

// While logged in, the page's bind link opens the user centre. Submitting its binding form makes
// the main window reload its tabs, and this must also work while another tab is loading.
void TestLoginState::bindLinkOpensTheUserCentre()
{
    SettingsStore::instance()->saveAccount(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    SettingsStore::instance()->setAutoLogin(true);
    createWindow();
    QVERIFY(waitUntil([this] { return tabRequests(true) == 5; }, kPageMs));
    WebAxWidget *zhe = tab("firstPage");
    WebAxWidget *mall = tab("thirdPage");
    // The link must be in the page before clickInPage, whose own wait uses the same limit.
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
        // The count is taken after the mall refresh, so that load is not counted among the five
        // the binding must cause. For example, if before is 6, "bound" needs 11.
        before = tabRequests(true);
        evaluate(*page, QStringLiteral("document.getElementById('alipay_id').value="
                                       "'newbie@example.com';document.getElementById("
                                       "'alipay_name').value='李四';"));
        clickInPage(page, QStringLiteral("#bindform button"));
        // The page reports the binding, the main window reloads its tabs.
        if (waitUntil([&] { return tabRequests(true) == before + 5; }, kPageMs))
            steps << QStringLiteral("bound");
        centre->close();
    });
    QVERIFY(clickInPage(zhe, QStringLiteral(".bar a")));
    // Twice the limit, because the handler itself can wait up to kPageMs more than once.
    QVERIFY(waitUntil([&] { return steps.size() == 3; }, 2 * kPageMs));
    QCOMPARE(steps, (QStringList{"binding form", "other tab reloaded", "bound"}));
    QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }, kPageMs));
    QVERIFY(m_service->requestsTo(QStringLiteral("/client2/alipay.html?token=")) >= 1);
    QCOMPARE(userName(), QStringLiteral("newbie"));
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLoginState)
#include "tst_loginstate.moc"
