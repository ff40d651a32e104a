// The core against a web side played by the test: every message the web
// side may send, what the core sends it, and a web side that ends. The core
// logs in against the reference service; no web engine is in this test.

#include "CheckUpdateDialog.h"
#include "ClientMessages.h"
#include "CoreApp.h"
#include "DialogDriver.h"
#include "FakeWebSide.h"
#include "LoginDlg.h"
#include "RememberedPassword.h"
#include "RunningDevService.h"
#include "SMessageBox.h"
#include "ServiceHost.h"
#include "SettingDlg.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "TrayIcon.h"
#include "UserDataFields.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

using namespace ClientMessage;

namespace {

// Finds the fields and the login button by object name. These names must match the dialog's
// widgets, since findChild returns null when no child has the name.
void logInAs(LoginDlg *dialog, const QString &user, const QString &password)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("ID_lineEdit"))->setText(user);
    dialog->findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))->setText(password);
    dialog->findChild<QPushButton *>(QStringLiteral("btn_login"))->click();
}

// Matches the action's exact visible text. It returns null when no entry matches, and the tests
// use that null to check that an entry is absent.
QAction *trayEntry(TrayIcon *tray, const QString &text)
{
    for (QAction *action : tray->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Hidden widgets of type T are skipped, so a dialog that was closed but not deleted does not count
// as shown.
template<typename T> T *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *typed = qobject_cast<T *>(widget); typed && typed->isVisible())
            return typed;
    }
    return nullptr;
}

} // namespace

class TestCoreApp : public QObject
{
    Q_OBJECT

public:
    // QTest calls initMain before the application object is built, so the test profile is in place
    // before anything reads settings or paths.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void greetingCarriesTheUser();
    void loginRequest_data();
    void loginRequest();
    void userCentreRequest_data();
    void userCentreRequest();
    void userCentreShownDisablesTheTrayEntry();
    void userCentreQuitLogsOutAndAsksForALogin();
    void boundAccountUpdatesTheUser();
    void changeUserRequest();
    void dialogRequests_data();
    void dialogRequests();
    void quitRequestLeavesTheTray();
    void providerPagesAnswerTheLoginDialog();
    void registeredAfterTheLoginDialogClosed();
    void copiedLinks_data();
    void copiedLinks();
    void searchBoxLinkWaitsForTheNextMainWindow();
    void webSideThatCannotStartIsToldAndTheCoreGoesOn();
    void webSideThatDiedComesBackWithItsWindow_data();
    void webSideThatDiedComesBackWithItsWindow();
    void unknownMessageChangesNothing();

private:
    void logIn();
    bool clientRuns() const { return !m_core->trayIcon()->isRemoved(); }

    // A new service is created for each test by init and released by cleanup, so nothing logged in
    // one test carries into the next.
    std::unique_ptr<RunningDevService> m_service;
    // The fake web side is not recreated between tests. init clears what it recorded and resets
    // its flags instead.
    FakeWebSide m_webSide;
    std::unique_ptr<CoreApp> m_core;
    // Passed as the scope to every whenModal call. cleanup resets it first, before the core and
    // the service.
    std::unique_ptr<QObject> m_scope;
};

// Every test starts from stored settings forced to known values: not a first run, no auto-login,
// no saved password and copy mode 1. The core is built last so that it starts with these settings
// and the reset web side.
void TestCoreApp::init()
{
    m_scope = std::make_unique<QObject>();
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    SettingsStore *store = SettingsStore::instance();
    store->setFirstRun(false);
    store->setAutoLogin(false);
    store->setSavePassword(false);
    store->setCopyUrlMode(1);
    m_webSide.sent.clear();
    m_webSide.starts = 0;
    m_webSide.ready = false;
    m_webSide.visible = false;
    m_webSide.available = true;
    m_core = std::make_unique<CoreApp>(&m_webSide);
}

// The order is the reverse of what depends on what. The scope goes before the core, and the core
// goes while the service it talks to still exists.
void TestCoreApp::cleanup()
{
    m_scope.reset();
    m_core.reset();
    m_service.reset();
}

// The handler is registered before login() so that it is waiting when the dialog opens. The
// username check confirms the service accepted the demo account.
void TestCoreApp::logIn()
{
    whenModal<LoginDlg>(m_scope.get(), [](LoginDlg *dialog) {
        logInAs(dialog, QStringLiteral("demo"), QStringLiteral("demo123"));
    });
    m_core->login();
    QCOMPARE(m_core->user().username, QStringLiteral("demo"));
}

void TestCoreApp::greetingCarriesTheUser()
{
    logIn();
    QVERIFY(m_webSide.sent.isEmpty()); // nothing is running to tell
    m_core->showMainWindow();
    // A newly started web side is greeted in this order: user, settings, tray state, then the
    // request that started it. The user is therefore sent.first().
    QCOMPARE(m_webSide.sentTypes(), (QStringList{ToWeb::kUser, ToWeb::kSettingsChanged,
                                                 ToWeb::kTrayShown, ToWeb::kShowMainWindow}));
    const UserData greeted = UserDataFields::fromFields(m_webSide.sent.first().fields);
    QCOMPARE(greeted.username, QStringLiteral("demo"));
    QCOMPARE(greeted.token, m_core->user().token);
    QVERIFY(!greeted.token.isEmpty());
    // The offscreen platform shows no tray.
    QCOMPARE(m_webSide.sent.at(2).fields, (QJsonObject{{"shown", false}}));
}

void TestCoreApp::loginRequest_data()
{
    QTest::addColumn<bool>("logIn");
    QTest::newRow("logged in") << true;
    QTest::newRow("dialog closed") << false;
}

// A page's "OpenLoginWindow" or the title bar's login button.
void TestCoreApp::loginRequest()
{
    QFETCH(bool, logIn);
    // Greeting the web side first and then clearing sent leaves only the messages caused by the
    // login request.
    m_core->showMainWindow(); // a web side is there
    m_webSide.sent.clear();
    whenModal<LoginDlg>(m_scope.get(), [logIn](LoginDlg *dialog) {
        if (logIn)
            logInAs(dialog, QStringLiteral("demo"), QStringLiteral("demo123"));
        else
            dialog->reject();
    });
    m_webSide.receive(ToCore::kLoginRequested);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Gives messages queued after the dialog closed time to arrive before sent is checked.
    QTest::qWait(50);
    if (logIn) {
        QCOMPARE(m_webSide.sentTypes(), QStringList{ToWeb::kUser});
        QCOMPARE(UserDataFields::fromFields(m_webSide.sent.first().fields).username,
                 QStringLiteral("demo"));
        // A successful login adds the "更改用户" entry to the tray menu, and a rejected dialog leaves
        // it absent.
        QVERIFY(trayEntry(m_core->trayIcon(), QStringLiteral("更改用户")));
    } else {
        QVERIFY(m_webSide.sent.isEmpty());
        QVERIFY(!trayEntry(m_core->trayIcon(), QStringLiteral("更改用户")));
    }
}

void TestCoreApp::userCentreRequest_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("logInWhenAsked");
    QTest::addColumn<bool>("personalTab");
    QTest::addColumn<bool>("opened");
    QTest::newRow("logged in, dialog") << true << false << false << true;
    QTest::newRow("logged in, tab") << true << false << true << true;
    QTest::newRow("logged out, logs in") << false << true << false << true;
    // personalTab is true in this row to check that the flag opens nothing without a login.
    QTest::newRow("logged out, declines") << false << false << true << false;
}

// When logged in, the request is forwarded at once as ShowUserCentre with the same personalTab.
// When logged out, a login dialog comes first, and the user centre is shown only if that login
// succeeds.
void TestCoreApp::userCentreRequest()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, logInWhenAsked);
    QFETCH(bool, personalTab);
    QFETCH(bool, opened);
    if (loggedIn)
        logIn();
    bool asked = false;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *dialog) {
        asked = true;
        if (logInWhenAsked)
            logInAs(dialog, QStringLiteral("demo"), QStringLiteral("demo123"));
        else
            dialog->reject();
    });
    m_webSide.receive(ToCore::kUserCentreRequested, {{"personalTab", personalTab}});
    // Only a logged-out start shows the dialog, so only then is there a prompt to wait for.
    if (!loggedIn)
        QTRY_VERIFY(asked);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(50);
    // Equality here also proves that a logged-in user is never asked to log in again.
    QCOMPARE(asked, !loggedIn);
    const IpcMessage expected{QString(ToWeb::kShowUserCentre), {{"personalTab", personalTab}}};
    QCOMPARE(m_webSide.sent.contains(expected), opened);
}

void TestCoreApp::userCentreShownDisablesTheTrayEntry()
{
    TrayIcon *tray = m_core->trayIcon();
    // With open true, the "用户中心" tray entry must be disabled. With open false, it must be enabled
    // again.
    m_webSide.receive(ToCore::kUserCentreShown, {{"open", true}});
    QTRY_VERIFY(!trayEntry(tray, QStringLiteral("用户中心"))->isEnabled());
    tray->activate(QSystemTrayIcon::Context); // the entries are set again
    QVERIFY(!trayEntry(tray, QStringLiteral("用户中心"))->isEnabled());
    m_webSide.receive(ToCore::kUserCentreShown, {{"open", false}});
    QTRY_VERIFY(trayEntry(tray, QStringLiteral("用户中心"))->isEnabled());
}

// Auto-login is turned on first to show that a quit from the user centre turns it off.
void TestCoreApp::userCentreQuitLogsOutAndAsksForALogin()
{
    SettingsStore::instance()->setAutoLogin(true);
    logIn();
    m_core->showMainWindow();
    m_webSide.sent.clear();
    bool asked = false;
    QString userWhenAsked;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *dialog) {
        asked = true;
        // Capturing the user inside the handler proves the user was cleared before the dialog
        // appeared, not after it closed.
        userWhenAsked = m_core->user().username;
        dialog->reject();
    });
    m_webSide.receive(ToCore::kUserCentreQuit);
    QTRY_VERIFY(asked);
    QCOMPARE(userWhenAsked, QString());
    QVERIFY(!SettingsStore::instance()->autoLogin());
    // The only message is the emptied user, because the dialog was rejected.
    QCOMPARE(m_webSide.sentTypes(), QStringList{ToWeb::kUser});
    QCOMPARE(UserDataFields::fromFields(m_webSide.sent.first().fields).username, QString());
}

void TestCoreApp::boundAccountUpdatesTheUser()
{
    logIn();
    UserData bound = m_core->user();
    bound.alipay_id = QStringLiteral("bound@example.com");
    bound.gongjiesheng = 12.5f;
    bound.token = QStringLiteral("not to be taken");
    // The message carries every user field, the token included, so the check below can show that
    // the core ignores the token.
    m_webSide.receive(ToCore::kAccountBound, UserDataFields::toFields(bound));
    QTRY_COMPARE(m_core->user().alipay_id, QStringLiteral("bound@example.com"));
    QCOMPARE(m_core->user().gongjiesheng, 12.5f);
    QVERIFY(m_core->user().token != bound.token); // only the figures change
}

void TestCoreApp::changeUserRequest()
{
    logIn();
    m_core->showMainWindow();
    m_webSide.sent.clear();
    bool asked = false;
    whenModal<LoginDlg>(m_scope.get(), [&asked](LoginDlg *dialog) {
        asked = true;
        dialog->reject();
    });
    m_webSide.receive(ToCore::kChangeUserRequested);
    QTRY_VERIFY(asked);
    // The other windows are closed before the emptied user is sent. With the dialog rejected, no
    // user and no "更改用户" entry remain.
    QCOMPARE(m_webSide.sentTypes(), (QStringList{ToWeb::kCloseOtherWindows, ToWeb::kUser}));
    QCOMPARE(m_core->user().username, QString());
    QVERIFY(!trayEntry(m_core->trayIcon(), QStringLiteral("更改用户")));
}

void TestCoreApp::dialogRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("settings") << QString(ToCore::kSettingsRequested) << "SettingDlg";
    QTest::newRow("update") << QString(ToCore::kUpdateCheckRequested) << "CheckUpdateDialog";
}

void TestCoreApp::dialogRequests()
{
    QFETCH(QString, request);
    QFETCH(QString, dialog);
    m_webSide.receive(request);
    // Chooses which window type to look for from the row's dialog name.
    const auto shown = [&dialog] {
        return dialog == QLatin1String("SettingDlg") ? shownWindow<SettingDlg>() != nullptr
                                                     : shownWindow<CheckUpdateDialog>() != nullptr;
    };
    QTRY_VERIFY(shown());
    QVERIFY(!QApplication::activeModalWidget()); // beside the other windows
    if (auto *update = shownWindow<CheckUpdateDialog>()) {
        // The update dialog asks the service's /update.html, and the test waits for at least one
        // such request before closing it.
        QTRY_VERIFY(m_service->requestsTo(QStringLiteral("/update.html")) >= 1);
        update->close();
    }
    // Closing the window here keeps it from being found as shown by a later row.
    if (auto *settings = shownWindow<SettingDlg>())
        settings->close();
}

// clientRuns is true while the tray icon has not been removed, so leaving the tray is how a quit
// shows.
void TestCoreApp::quitRequestLeavesTheTray()
{
    QVERIFY(clientRuns());
    m_webSide.receive(ToCore::kQuitClientRequested);
    QTRY_VERIFY(!clientRuns());
}

// The provider's page is the web side's: its answers reach the login
// dialog, and a page that closes (or a web side that ends) gives the
// dialog back to the user.
void TestCoreApp::providerPagesAnswerTheLoginDialog()
{
    // Each stage reached inside the handler appends a name. Comparing the whole list afterwards
    // shows which stage failed by its position.
    QStringList steps;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QQLoginBtn")),
                          Qt::LeftButton);
        // Clicking a provider button disables the dialog and starts the web side. The web side is
        // greeted with three messages, so ShowProviderLogin with width 570 is the fourth.
        if (!dialog->isEnabled() && m_webSide.sent.size() == 4
            && m_webSide.sent.last().type == ToWeb::kShowProviderLogin
            && m_webSide.sent.last().fields.value("width").toInt() == 570)
            steps << QStringLiteral("page asked for");
        m_webSide.receive(ToCore::kProviderClosed, {{"answered", false}});
        // A page closed without an answer must enable the dialog again within 5 s.
        if (QTest::qWaitFor([dialog] { return dialog->isEnabled(); }, 5000))
            steps << QStringLiteral("closed without answer");

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("registerBtn")),
                          Qt::LeftButton);
        if (m_webSide.sent.last().type == ToWeb::kShowRegistration)
            steps << QStringLiteral("registration asked for");
        // The credentials sent with Registered are logged in, which closes the dialog. The 10 s
        // allows for the trip to the service.
        m_webSide.receive(ToCore::kRegistered, {{"user", "demo"}, {"password", "demo123"}});
        if (QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 10000))
            steps << QStringLiteral("logged in with the registered account");
    });
    m_core->login();
    QCOMPARE(steps,
             (QStringList{"page asked for", "closed without answer", "registration asked for",
                          "logged in with the registered account"}));
    QCOMPARE(m_core->user().username, QStringLiteral("demo"));

    // A web side that dies with the provider's page open.
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sinaLoginBtn")),
                          Qt::LeftButton);
        // The dialog is checked right after the end with no wait, so it must be given back at
        // once.
        emit m_webSide.ended(false);
        if (dialog->isEnabled())
            steps << QStringLiteral("given back");
        dialog->reject();
    });
    m_core->login();
    QCOMPARE(steps.last(), QStringLiteral("given back"));
}

// The registration page outlives the login dialog that opened it: the
// account registered there is logged in and remembered all the same.
void TestCoreApp::registeredAfterTheLoginDialogClosed()
{
    // Saving the password is turned on so that the account registered later can be checked as
    // remembered.
    SettingsStore::instance()->setSavePassword(true);
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("registerBtn")),
                          Qt::LeftButton);
        dialog->reject();
    });
    m_core->login();
    QVERIFY(m_core->user().username.isEmpty());
    QCOMPARE(m_webSide.sent.last().type, ToWeb::kShowRegistration);

    // Both messages arrive with no login dialog open. The core still logs in the new account.
    m_webSide.receive(ToCore::kRegistered, {{"user", "newbie"}, {"password", "newbie123"}});
    m_webSide.receive(ToCore::kRegistrationClosed);
    QTRY_COMPARE_WITH_TIMEOUT(m_core->user().username, QStringLiteral("newbie"), 10000);
    QVERIFY(!m_core->user().token.isEmpty());
    QString remembered, password;
    // The remembered name is stored per service authority, so it is read back for the same
    // authority the core used.
    RememberedPassword(ServiceHost::authority()).load(remembered, password);
    QCOMPARE(remembered, QStringLiteral("newbie"));
}

void TestCoreApp::copiedLinks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("moveButton");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("starts");
    // Mode 1 starts one web side for a popup. Mode 0 fills the search box without starting
    // anything. Mode 2 ignores copies.
    QTest::newRow("popup") << 1 << false << QString(ToWeb::kShowLink) << 1;
    QTest::newRow("search box and button") << 0 << true << QString(ToWeb::kFillSearchBox) << 0;
    QTest::newRow("nothing") << 2 << false << QString() << 0;
}

void TestCoreApp::copiedLinks()
{
    QFETCH(int, mode);
    QFETCH(bool, moveButton);
    QFETCH(QString, message);
    QFETCH(int, starts);
    SettingsStore::instance()->setCopyUrlMode(mode);
    SettingsStore::instance()->setDisplayAndMoveSearchBt(moveButton);
    // The mode is built into the link, so each row copies a different text from the row before it.
    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=7%1").arg(mode);
    QGuiApplication::clipboard()->setText(link);
    // The popup's web side starts at once, the popup after the delay.
    QTRY_COMPARE(m_webSide.starts, starts);
    // Waiting past the popup delay makes sure a delayed popup message has been recorded before the
    // checks.
    QTest::qWait(CoreApp::kLinkPopupDelayMs + 100);
    if (message.isEmpty()) {
        QVERIFY(m_webSide.sent.isEmpty());
        return;
    }
    QCOMPARE(m_webSide.sentTypes(),
             (QStringList{ToWeb::kUser, ToWeb::kSettingsChanged, ToWeb::kTrayShown, message}));
    QJsonObject fields{{"link", link}};
    // Only FillSearchBox carries moveButton. ShowLink has just the link.
    if (message == ToWeb::kFillSearchBox)
        fields.insert(QStringLiteral("moveButton"), moveButton);
    QCOMPARE(m_webSide.sent.last().fields, fields);
}

// A link copied for the search box without showing the window starts
// nothing and is not lost when the web side ends: the next web side's main
// window gets the latest one; a running web side gets it at once.
void TestCoreApp::searchBoxLinkWaitsForTheNextMainWindow()
{
    SettingsStore::instance()->setCopyUrlMode(0);
    SettingsStore::instance()->setDisplayAndMoveSearchBt(false);
    const QString first = QStringLiteral("https://item.taobao.com/item.htm?id=81");
    const QString latest = QStringLiteral("https://item.taobao.com/item.htm?id=82");
    const QJsonObject latestFields{{"link", latest}, {"moveButton", false}};
    QGuiApplication::clipboard()->setText(first);
    // Two copies in a row: only the latest is kept for the search box.
    QGuiApplication::clipboard()->setText(latest);
    QTest::qWait(CoreApp::kLinkPopupDelayMs + 100);
    QCOMPARE(m_webSide.starts, 0);
    QVERIFY(m_webSide.sent.isEmpty());

    m_core->showMainWindow();
    QCOMPARE(m_webSide.sentTypes(),
             (QStringList{ToWeb::kUser, ToWeb::kSettingsChanged, ToWeb::kTrayShown,
                          ToWeb::kFillSearchBox, ToWeb::kShowMainWindow}));
    // Index 3 is the first message after the three-message greeting.
    QCOMPARE(m_webSide.sent.at(3).fields, latestFields);

    // The web side ended when idle; the next one is greeted with the link.
    emit m_webSide.ended(true);
    // ready is set to false so that the next showMainWindow has to start a web side again. Its
    // greeting must still carry the latest link at index 3.
    m_webSide.ready = false;
    m_webSide.sent.clear();
    m_core->showMainWindow();
    QCOMPARE(m_webSide.sent.at(3).fields, latestFields);

    const QString next = QStringLiteral("https://item.taobao.com/item.htm?id=83");
    // With a web side running, a new copy is sent at once, with no start and no greeting.
    QGuiApplication::clipboard()->setText(next);
    QTRY_COMPARE(m_webSide.sent.last().fields,
                 (QJsonObject{{"link", next}, {"moveButton", false}}));
}

// A web side that cannot start is said in a window of the core, once,
// raised again by every request; nothing stays waiting for it and the core
// goes on hearing copies.
void TestCoreApp::webSideThatCannotStartIsToldAndTheCoreGoesOn()
{
    // The fake web side reports that it cannot start.
    m_webSide.available = false;
    whenModal<LoginDlg>(m_scope.get(), [&](LoginDlg *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QQLoginBtn")),
                          Qt::LeftButton);
        // The provider's page cannot come: the dialog is not left disabled.
        if (QTest::qWaitFor([dialog] { return dialog->isEnabled(); }, 5000))
            dialog->reject();
    });
    m_core->login();
    const auto boxes = [] {
        QList<SMessageBox *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<SMessageBox *>(widget); box && box->isVisible())
                shown << box;
        }
        return shown;
    };
    // The failed provider page shows one message box, titled for the page and naming the web
    // program.
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().first()->windowTitle(), QStringLiteral("无法显示页面 - 瑞返宝"));
    QVERIFY(boxes().first()->text().contains(QStringLiteral("rebato-web")));

    // A later show request and a tray click raise the same box again. The count stays 1, so no
    // second box is made.
    m_core->showMainWindow();
    m_core->trayIcon()->activate(QSystemTrayIcon::Trigger);
    QCOMPARE(boxes().size(), 1);
    boxes().first()->close();

    // A copied link still reaches the core, which says it again.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://item.taobao.com/item.htm?id=91"));
    // After the box is closed, a copy brings it back. Nothing reaches the web side, and the tray
    // stays.
    QTRY_COMPARE(boxes().size(), 1);
    QVERIFY(m_webSide.sent.isEmpty());
    QVERIFY(clientRuns());
}

void TestCoreApp::webSideThatDiedComesBackWithItsWindow_data()
{
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("shownAgain");
    // expected tells whether the web side's end was expected, and visible tells whether it had a
    // window. Only an unexpected end with a window leads to the window being shown again.
    QTest::newRow("crashed with a window") << false << true << true;
    QTest::newRow("crashed in the tray") << false << false << false;
    QTest::newRow("ended when idle") << true << false << false;
}

void TestCoreApp::webSideThatDiedComesBackWithItsWindow()
{
    QFETCH(bool, expected);
    QFETCH(bool, visible);
    QFETCH(bool, shownAgain);
    // The user centre is marked open first, so the test can see it counted as closed once the web
    // side ends.
    m_webSide.receive(ToCore::kUserCentreShown, {{"open", true}});
    QTRY_VERIFY(!trayEntry(m_core->trayIcon(), QStringLiteral("用户中心"))->isEnabled());
    m_webSide.visible = visible;
    emit m_webSide.ended(expected);
    QCOMPARE(m_webSide.sentTypes().contains(ToWeb::kShowMainWindow), shownAgain);
    // Its user centre went with it.
    m_core->trayIcon()->activate(QSystemTrayIcon::Context);
    QVERIFY(trayEntry(m_core->trayIcon(), QStringLiteral("用户中心"))->isEnabled());
}

void TestCoreApp::unknownMessageChangesNothing()
{
    // The core must log a warning naming the unknown type. QtTest fails the test if an ignored
    // message never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown message.*nonsense"));
    m_webSide.receive(QStringLiteral("nonsense"), {{"x", 1}});
    QTest::qWait(50);
    QVERIFY(m_webSide.sent.isEmpty());
    QVERIFY(clientRuns());
}

QTEST_MAIN(TestCoreApp)
#include "tst_coreapp.moc"
