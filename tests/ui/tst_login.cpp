/*
 * Exercises the login dialog, the other-account dialog, registration and the user centre. Most
 * tests run against a reference service started per test (RunningDevService). For replies that
 * service never gives, a TestHttpServer takes its place through REBATO_SERVICE_HOST. Dialogs run
 * modally: tests act on them from zero-delay timers or whenModal callbacks that fire inside
 * exec(), and answerNextMessageBox answers message boxes and records what they showed. init()
 * resets the shared SettingsStore and WebService timeout and starts the service. cleanup() drops
 * m_scope first, which ends any pending drivers, then the service.
 */
#include "BrowserTestUtil.h"
#include "DialogDriver.h"
#include "LoginDlg.h"
#include "LoginPageWindows.h"
#include "LoginPages.h"
#include "OtherLoginDlg.h"
#include "RunningDevService.h"
#include "SMessageBox.h"
#include "SWebBrowser.h"
#include "SettingsStore.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "TitleBar.h"
#include "UrlCatcher.h"
#include "UserCenterDlg.h"
#include "WebAxWidget.h"
#include "WebRegsiter.h"
#include "WebService.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;

namespace {

// Answers the next message box (and says what it showed).
struct MessageBoxAnswer
{
    // Filled in by answerNextMessageBox once a box appears. Until then shown stays false, which
    // the tests poll with QTRY_VERIFY.
    QString title;
    QString text;
    // True when the box's messageIconLabel is not hidden.
    bool withIcon = false;
    bool shown = false;
};

// The callback writes into answer by reference, so answer must outlive the box. The tests keep it
// on their stack and pass m_scope as the context, which ends the watch together with the test.
void answerNextMessageBox(QObject *context, MessageBoxAnswer &answer)
{
    whenModal<SMessageBox>(context, [&answer](SMessageBox *box) {
        answer.shown = true;
        answer.title = box->findChild<TitleBar *>()->text();
        answer.text = box->text();
        answer.withIcon = !box->findChild<QLabel *>(QStringLiteral("messageIconLabel"))->isHidden();
        // Accepting closes the box, so the code waiting on it goes on.
        box->accept();
    });
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

public:
    // QTest calls initMain before QApplication exists, so every test runs in the temporary
    // profile.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void ownAccount_data();
    void ownAccount();
    void wrongPassword();
    void servedReplies_data();
    void servedReplies();
    void forgottenPasswordOpensTheServicePage();
    void emptyFields_data();
    void emptyFields();
    void failedRequestEnablesAgain_data();
    void failedRequestEnablesAgain();
    void staleReplyIgnored();
    void savedSettings_data();
    void savedSettings();
    void autoLoginFromSavedValues();
    void autoLoginWaitsForTheService();
    void autoLoginWithARejectedPasswordEndsAsBefore();
    void userTakesOverFromTheWaitingAutoLogin();
    void autoLoginBoxChecksRemember();
    void registrationLogsIn();
    void withoutPagesNoProviderOrRegistration();
    void registrationCancel();
    void otherAccount_data();
    void otherAccount();
    void otherAccountHtmlPageShowsTheBrowser();
    void otherAccountServedAnswers_data();
    void otherAccountServedAnswers();
    void otherAccountWaitsForTheProviderPage();
    void userCentreBinding();
    void userCentreClosing();

private:
    // Finds a child by object name, searching the whole tree below parent as findChild does.
    template<typename T> T *child(QWidget *parent, const char *name)
    {
        return parent->findChild<T *>(QLatin1String(name));
    }
    // Counts the requests that the current reference service recorded for a path.
    int requestsTo(const QString &path) const { return m_service->requestsTo(path); }
    QString providerSubmit(WebAxWidget *view, const QString &password);

    // The remembered demo account logs in at start, and the service is gone;
    // returns its port for bringing it back.
    quint16 rememberDemoWithoutService()
    {
        // Read before the reset, since the port goes away with the service object. A new service
        // on that port makes the address the dialog keeps trying work again.
        const quint16 port = m_service->service().port();
        m_service.reset();
        SettingsStore *store = SettingsStore::instance();
        // With a saved password and auto-login on, a new LoginDlg starts logging in by itself.
        store->saveAccount(QStringLiteral("demo"), QStringLiteral("demo123"));
        store->setAutoLogin(true);
        return port;
    }

    std::unique_ptr<RunningDevService> m_service;
    // What drives the dialogs of one test; it ends with the test.
    std::unique_ptr<QObject> m_scope;
};

void TestLogin::init()
{
    // A fresh scope per test, destroyed in cleanup, so timers and modal watchers of one test
    // cannot fire in the next.
    m_scope = std::make_unique<QObject>();
    // Every test starts with the reference service listening; the ones that need an unreachable
    // service reset it.
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    SettingsStore *store = SettingsStore::instance();
    // SettingsStore and WebService are singletons shared by all tests. So every test starts with
    // an empty account, remember on, auto-login off and the default timeout that
    // failedRequestEnablesAgain shortens.
    store->saveAccount(QString(), QString());
    store->setSavePassword(true);
    store->setAutoLogin(false);
    WebService::instance()->setTimeoutInterval(WebService::kDefaultTimeoutMs);
}

void TestLogin::cleanup()
{
    // The scope goes before the service, so nothing that still drives a dialog runs against a
    // service that is already gone.
    m_scope.reset();
    m_service.reset();
}

void TestLogin::ownAccount_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("avatar");
    QTest::newRow("with avatar") << "demo"
                                 << "demo123" << true;
    QTest::newRow("without avatar") << "newbie"
                                    << "newbie123" << false;
}

void TestLogin::ownAccount()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, avatar);
    LoginDlg dialog;
    // The login dialog keeps itself above other windows.
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    child<QLineEdit>(&dialog, "ID_lineEdit")->setText(user);
    child<QLineEdit>(&dialog, "passWord_lineEdit")->setText(password);
    // Runs inside exec(). The dialog is disabled right after the click while its request is out.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(child<QPushButton>(&dialog, "btn_login"), Qt::LeftButton);
        QVERIFY(!dialog.isEnabled());
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // Enabled again once the reply has come and the dialog has accepted.
    QVERIFY(dialog.isEnabled());
    const UserData data = dialog.userData();
    QCOMPARE(data.username, user);
    QVERIFY(!data.token.isEmpty());
    // The pixmap is set only for the account that has an avatar. The request count shows it was
    // fetched from /static/avatar/ once, or never.
    QCOMPARE(!data.pixmap.isNull(), avatar);
    QCOMPARE(requestsTo(QStringLiteral("/static/avatar/")), avatar ? 1 : 0);
}

void TestLogin::wrongPassword()
{
    LoginDlg dialog;
    child<QLineEdit>(&dialog, "ID_lineEdit")->setText(QStringLiteral("demo"));
    child<QLineEdit>(&dialog, "passWord_lineEdit")->setText(QStringLiteral("wrong"));
    MessageBoxAnswer answer;
    // Set up before the click, so the box is answered as soon as it appears.
    answerNextMessageBox(m_scope.get(), answer);
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "btn_login"), Qt::LeftButton);
    QTRY_VERIFY(answer.shown);
    QCOMPARE(answer.title, QStringLiteral("登录失败"));
    QCOMPARE(answer.text, QStringLiteral("用户名或密码错误，请重新输入。"));
    QVERIFY(answer.withIcon);
    QVERIFY(dialog.isEnabled());
    QVERIFY(dialog.isVisible());
    // result() is 0 because the dialog never accepted; it stays open for another try.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(dialog.userData().username.isEmpty());
}

// Replies of a service that the reference service does not give.
void TestLogin::servedReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("user"); // empty: the login failed
    // A success needs a non-empty user name, a token and data that is an object. Each of the last
    // three rows breaks one of these and must end as a failed login with a message box.
    QTest::newRow("raw UTF-8 name")
        << QByteArray("{\"result\":\"success\",\"data\":{\"username\":\"\xE5\xBC\xA0\xE4\xB8\x89\","
                      "\"token\":\"t\"}}")
        << QStringLiteral("张三");
    // A UTF-8 byte-order mark before the JSON still parses and gives user u.
    QTest::newRow("byte-order mark") << QByteArray(
        "\xEF\xBB\xBF{\"result\":\"success\",\"data\":{\"username\":\"u\",\"token\":\"t\"}}")
                                     << QStringLiteral("u");
    QTest::newRow("success without a user")
        << QByteArray("{\"result\":\"success\",\"data\":{\"username\":\"\",\"token\":\"t\"}}")
        << QString();
    QTest::newRow("success without a token")
        << QByteArray("{\"result\":\"success\",\"data\":{\"username\":\"u\"}}") << QString();
    QTest::newRow("success with data not an object")
        << QByteArray("{\"result\":\"success\",\"data\":[]}") << QString();
}

void TestLogin::servedReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, user);
    TestHttpServer server;
    // The route ends in a slash. The login request's path is /client/login.html/ with the query
    // after it, as the service log checked in registrationLogsIn shows.
    server.setRoute(QStringLiteral("/client/login.html/"),
                    HttpResponse::text(reply, "application/json; charset=utf-8"));
    // Set before the dialog is built, so its requests go to this server.
    qputenv("REBATO_SERVICE_HOST", server.hostAndPort().toLatin1());

    LoginDlg dialog;
    child<QLineEdit>(&dialog, "ID_lineEdit")->setText(QStringLiteral("someone"));
    child<QLineEdit>(&dialog, "passWord_lineEdit")->setText(QStringLiteral("secret"));
    MessageBoxAnswer answer;
    answerNextMessageBox(m_scope.get(), answer);
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(child<QPushButton>(&dialog, "btn_login"), Qt::LeftButton);
        // A failed login leaves the dialog open: close it once it was said.
        if (user.isEmpty() && QTest::qWaitFor([&answer] { return answer.shown; }))
            dialog.reject();
    });
    const int result = dialog.exec();
    // An empty user marks a failure: the timer's lambda rejected the dialog, and exactly one
    // message box was seen.
    QCOMPARE(result, int(user.isEmpty() ? QDialog::Rejected : QDialog::Accepted));
    QCOMPARE(dialog.userData().username, user);
    QCOMPARE(answer.shown, user.isEmpty());
    if (answer.shown)
        QCOMPARE(answer.title, QStringLiteral("登录失败"));
}

void TestLogin::forgottenPasswordOpensTheServicePage()
{
    // While it lives, every http address the dialog opens is collected in opened.urls and not
    // handed to a browser.
    UrlCatcher opened;
    LoginDlg dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "findPswBtn"), Qt::LeftButton);
    // Exactly one address: the /forget page at the reference service's host and port.
    QCOMPARE(opened.urls,
             QList<QUrl>{QUrl(QStringLiteral("http://%1/forget").arg(m_service->hostAndPort()))});
    QVERIFY(dialog.isVisible());
}

void TestLogin::emptyFields_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("no user name") << ""
                                  << "demo123";
    QTest::newRow("no password") << "demo"
                                 << "";
}

void TestLogin::emptyFields()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    LoginDlg dialog;
    child<QLineEdit>(&dialog, "ID_lineEdit")->setText(user);
    child<QLineEdit>(&dialog, "passWord_lineEdit")->setText(password);
    MessageBoxAnswer answer;
    answerNextMessageBox(m_scope.get(), answer);
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "btn_login"), Qt::LeftButton);
    QTRY_VERIFY(answer.shown);
    // The empty-field check is local to the dialog and gives this message.
    QCOMPARE(answer.text, QStringLiteral("用户名或密码不能为空。"));
    QVERIFY(dialog.isEnabled());
    // The wait lets any request that was sent reach the service before the count is read.
    QTest::qWait(100);
    QCOMPARE(requestsTo(QStringLiteral("/client/login.html")), 0);
}

void TestLogin::failedRequestEnablesAgain_data()
{
    QTest::addColumn<bool>("timeout");
    QTest::newRow("time-out") << true;
    QTest::newRow("HTTP error") << false;
}

void TestLogin::failedRequestEnablesAgain()
{
    QFETCH(bool, timeout);
    TestHttpServer broken;
    HttpResponse response = HttpResponse::text("oops", "text/plain");
    // Status 500 is for the HTTP error row. neverAnswer, set for the time-out row, keeps the
    // connection open with no reply.
    response.status = 500;
    response.neverAnswer = timeout;
    broken.setRoute(QStringLiteral("/client/login.html/"), response);
    qputenv("REBATO_SERVICE_HOST", broken.hostAndPort().toLatin1());
    // A 200 ms timeout makes the time-out row fail fast; init restores the default for the next
    // test.
    WebService::instance()->setTimeoutInterval(200);

    LoginDlg dialog;
    child<QLineEdit>(&dialog, "ID_lineEdit")->setText(QStringLiteral("demo"));
    child<QLineEdit>(&dialog, "passWord_lineEdit")->setText(QStringLiteral("demo123"));
    MessageBoxAnswer answer;
    answerNextMessageBox(m_scope.get(), answer);
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "btn_login"), Qt::LeftButton);
    // The click disables the dialog at once, and the failed request enables it again.
    QVERIFY(!dialog.isEnabled());
    QTRY_VERIFY(dialog.isEnabled());
    // Open for another try, with no message: a lost connection is no wrong
    // password.
    QTest::qWait(100);
    QVERIFY(!answer.shown);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    // Exactly one request reached the server: a failed request is not retried.
    QCOMPARE(broken.requests().size(), 1);
}

void TestLogin::staleReplyIgnored()
{
    LoginDlg dialog;
    dialog.show();
    const QByteArray reply =
        "{\"result\":\"success\",\"data\":{\"username\":\"x\",\"token\":\"t\"}}";
    // Request id 0xFFFFFFF0 belongs to no request of this dialog, so the dialog must drop this
    // reply although it reports success.
    emit WebService::instance()->getUserInfoFinished(0xFFFFFFF0u, true, reply);
    // Gives the dialog's handling time to run before the checks.
    QTest::qWait(50);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.userData().username.isEmpty());
}

void TestLogin::savedSettings_data()
{
    QTest::addColumn<bool>("ownAccount");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<QString>("savedUser");
    QTest::addColumn<QString>("savedPassword");
    // savedUser and savedPassword are what loadAccount must return afterwards. A remembered
    // password is saved along with the user; an unremembered one is saved as empty.
    QTest::newRow("remember, auto") << true << true << true << "newbie"
                                    << "newbie123";
    QTest::newRow("remember, no auto") << true << true << false << "newbie"
                                       << "newbie123";
    QTest::newRow("do not remember the password") << true << false << false << "newbie"
                                                  << "";
    // A reply handed in from a provider page keeps the stored account before/pw. Per the compares
    // below, it also leaves savePassword as it was and auto-login off.
    QTest::newRow("other account writes nothing") << false << true << true << "before"
                                                  << "pw";
}

void TestLogin::savedSettings()
{
    QFETCH(bool, ownAccount);
    QFETCH(bool, remember);
    QFETCH(bool, autoLogin);
    QFETCH(QString, savedUser);
    QFETCH(QString, savedPassword);
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QStringLiteral("before"), QStringLiteral("pw"));
    // savePassword starts as the opposite of the row's box, so the compare after exec() shows
    // whether the login wrote it.
    store->setSavePassword(!remember);
    store->setAutoLogin(false);

    LoginDlg dialog;
    child<QCheckBox>(&dialog, "savePasswordCheckBtn")->setChecked(remember);
    child<QCheckBox>(&dialog, "autoLoginCheckBtn")->setChecked(autoLogin);
    child<QLineEdit>(&dialog, "ID_lineEdit")->setText(QStringLiteral("newbie"));
    child<QLineEdit>(&dialog, "passWord_lineEdit")->setText(QStringLiteral("newbie123"));
    QTimer::singleShot(0, &dialog, [&] {
        if (ownAccount) {
            QTest::mouseClick(child<QPushButton>(&dialog, "btn_login"), Qt::LeftButton);
            return;
        }
        // The provider's page hands over a login reply.
        QSignalSpy replies(WebService::instance(), &WebService::getUserInfoFinished);
        // The spy above exists before this call, so even a fast reply is caught; the call returns
        // the id that the reply will carry.
        const uint id = WebService::instance()->getUserInfo(QStringLiteral("newbie"),
                                                            QStringLiteral("newbie123"));
        // Waits for the reply with this call's id. Argument 2 is the raw reply body.
        QTRY_VERIFY(!replies.isEmpty() && replies.last().at(0).toUInt() == id);
        // Calls the dialog's slot by name through the meta-object system, with the body decoded as
        // Latin-1.
        QMetaObject::invokeMethod(
            &dialog, "st_OtherLoginReply",
            Q_ARG(QString, QString::fromLatin1(replies.last().at(2).toByteArray())));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // Without a keyring (none in this test) the password goes to the file
    // once the keyring's refusal has come.
    const auto saved = [store] {
        QString user, password;
        store->loadAccount(user, password);
        return QStringList{user, password};
    };
    // QTRY_COMPARE polls until both the user and the password match, or its default timeout ends.
    QTRY_COMPARE(saved(), (QStringList{savedUser, savedPassword}));
    // For the other-account row the values stay as set before the login: savePassword keeps
    // !remember and auto-login stays false.
    QCOMPARE(store->savePassword(), ownAccount ? remember : !remember);
    QCOMPARE(store->autoLogin(), ownAccount ? autoLogin : false);
}

void TestLogin::autoLoginFromSavedValues()
{
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QStringLiteral("demo"), QStringLiteral("demo123"));
    store->setAutoLogin(true);
    LoginDlg dialog;
    QCOMPARE(child<QLineEdit>(&dialog, "ID_lineEdit")->text(), QStringLiteral("demo"));
    QVERIFY(child<QCheckBox>(&dialog, "autoLoginCheckBtn")->isChecked());
    // With a saved password and auto-login on, exec() ends accepted without a single click.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted)); // no input at all
    QCOMPARE(dialog.userData().username, QStringLiteral("demo"));

    // With the saved password empty it waits for the user.
    store->saveAccount(QStringLiteral("demo"), QString());
    // Shown but left alone; it must not send a login with an empty password.
    LoginDlg waiting;
    waiting.show();
    QTest::qWait(200);
    // One request in total, from the first dialog; the waiting dialog sent none.
    QCOMPARE(requestsTo(QStringLiteral("/client/login.html")), 1);
}

// The desktop starts before the network or the service: the automatic
// login tries again by itself and logs in once the service answers.
void TestLogin::autoLoginWaitsForTheService()
{
    // Stops the service and stores the demo account with auto-login on; port is where the service
    // comes back.
    const quint16 port = rememberDemoWithoutService();

    LoginDlg dialog;
    auto *status = child<QLabel>(&dialog, "statusLabel");
    // Runs inside exec(), with m_scope as the context. It waits up to 10 s for the status line,
    // then starts a new service on the old port.
    QTimer::singleShot(0, m_scope.get(), [&] {
        QVERIFY(QTest::qWaitFor([&] { return status->isVisible(); }, 10000));
        QCOMPARE(status->text(), QStringLiteral("正在连接服务器…"));
        QVERIFY(dialog.isEnabled()); // the user may still take over
        // The new service counts from zero, so the single login request it sees is the retry that
        // succeeds.
        m_service = std::make_unique<RunningDevService>(DevService::Options(), port);
    });
    // After 20 s the dialog is rejected, which the compare below then reports as a failure.
    QTimer::singleShot(20000, m_scope.get(), [&dialog] { dialog.reject(); }); // never hangs
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));                          // no input at all
    QCOMPARE(dialog.userData().username, QStringLiteral("demo"));
    // The status line hides once the login has succeeded.
    QVERIFY(!status->isVisible());
    QCOMPARE(requestsTo(QStringLiteral("/client/login.html")), 1);
}

void TestLogin::autoLoginWithARejectedPasswordEndsAsBefore()
{
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QStringLiteral("demo"), QStringLiteral("wrong"));
    store->setAutoLogin(true);
    LoginDlg dialog;
    MessageBoxAnswer answer;
    answerNextMessageBox(m_scope.get(), answer);
    dialog.show();
    QTRY_VERIFY(answer.shown);
    // A rejected password ends the automatic login: the dialog stays open and enabled, with no
    // status line.
    QVERIFY(dialog.isVisible() && dialog.isEnabled());
    QVERIFY(!child<QLabel>(&dialog, "statusLabel")->isVisible());
    QTest::qWait(1500); // past the first delay of a retry
    // Still one request: a wrong password is not retried, unlike an unreachable service.
    QCOMPARE(requestsTo(QStringLiteral("/client/login.html")), 1);
}

// Typing in the form or pressing the login button ends the automatic
// login's waiting: no request is sent behind the user's back.
void TestLogin::userTakesOverFromTheWaitingAutoLogin()
{
    const quint16 port = rememberDemoWithoutService();
    LoginDlg dialog;
    dialog.show();
    auto *status = child<QLabel>(&dialog, "statusLabel");
    QTRY_VERIFY(status->isVisible());
    // A single Backspace in the password field counts as typing and ends the waiting at once.
    QTest::keyClick(child<QLineEdit>(&dialog, "passWord_lineEdit"), Qt::Key_Backspace);
    QVERIFY(!status->isVisible());
    m_service = std::make_unique<RunningDevService>(DevService::Options(), port);
    QTest::qWait(2500); // past the next try of the automatic login
    // The new service saw no login, so the automatic retry was cancelled and not merely hidden.
    QCOMPARE(requestsTo(QStringLiteral("/client/login.html")), 0);
    QVERIFY(dialog.isVisible());
}

void TestLogin::autoLoginBoxChecksRemember()
{
    LoginDlg dialog;
    auto *remember = child<QCheckBox>(&dialog, "savePasswordCheckBtn");
    auto *autoLogin = child<QCheckBox>(&dialog, "autoLoginCheckBtn");
    remember->setChecked(false);
    autoLogin->setChecked(false);
    // Checking auto-login also checks remember, while unchecking auto-login leaves remember
    // checked.
    autoLogin->click();
    QVERIFY(remember->isChecked());
    autoLogin->click();
    QVERIFY(remember->isChecked());
    // Unchecking remember while auto-login is off leaves both off.
    remember->click();
    QVERIFY(!autoLogin->isChecked() && !remember->isChecked());
    // Auto-login is checked, which checks remember too, and then remember is unchecked. Auto-login
    // stays checked, so only the auto-login box pulls the other box along.
    autoLogin->click();
    remember->click();
    QVERIFY(autoLogin->isChecked() && !remember->isChecked());
}

void TestLogin::registrationLogsIn()
{
    LoginPageWindows pages;
    // LoginPageWindows gives the dialog a place to show service pages. Without it, registration
    // and the provider buttons stay disabled, as withoutPagesNoProviderOrRegistration checks.
    LoginDlg dialog(nullptr, &pages);
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(child<QPushButton>(&dialog, "registerBtn"), Qt::LeftButton);
    });
    // Inside the registration dialog: fill the page's form and submit it.
    QTimer::singleShot(50, &dialog, [&] {
        auto *registration = dialog.findChild<WebRegsiter *>();
        QVERIFY(registration);
        auto *view =
            registration->findChild<SWebBrowser *>(QStringLiteral("axWidget"))->webAxWidget();
        // Polls until the page has its submit button, since the web page loads asynchronously.
        QTRY_VERIFY(
            evaluate(*view, QStringLiteral("!!document.getElementById('submit')")).toBool());
        evaluate(*view, QStringLiteral("document.getElementById('id').value='fresh_user';"
                                       "document.getElementById('password').value='fresh123';"
                                       "document.getElementById('confirm').value='fresh123';"
                                       "document.getElementById('submit').click();"));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.userData().username, QStringLiteral("fresh_user"));
    // The login fields are filled from what the registration reported.
    QCOMPARE(child<QLineEdit>(&dialog, "ID_lineEdit")->text(), QStringLiteral("fresh_user"));
    QCOMPARE(child<QLineEdit>(&dialog, "passWord_lineEdit")->text(), QStringLiteral("fresh123"));
    // The service log shows the password as ***, and exactly one login with the new name was sent.
    QVERIFY(m_service->log()
                .filter(QStringLiteral("/client/login.html/?username=fresh_user&password=***"))
                .size()
            == 1);
}

// A login dialog with nowhere to show the service's pages offers none of
// them; the own-account login works as ever.
void TestLogin::withoutPagesNoProviderOrRegistration()
{
    LoginDlg dialog;
    // Each of the five page-opening buttons must be disabled; the button's name is the failure
    // message.
    for (const char *name :
         {"QQLoginBtn", "taobaoLoginBtn", "sinaLoginBtn", "JFBLoginBtn", "registerBtn"})
        QVERIFY2(!child<QPushButton>(&dialog, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(&dialog, "btn_login")->isEnabled());

    LoginPageWindows pages;
    LoginDlg withPages(nullptr, &pages);
    QVERIFY(child<QPushButton>(&withPages, "QQLoginBtn")->isEnabled());
    QVERIFY(child<QPushButton>(&withPages, "registerBtn")->isEnabled());
}

void TestLogin::registrationCancel()
{
    WebRegsiter registration;
    QCOMPARE(registration.findChild<TitleBar *>()->text(), QStringLiteral("新用户注册"));
    // The spy counts the registration reports; a call whose name is one letter off must not add to
    // it.
    QSignalSpy finished(&registration, &WebRegsiter::sl_RegistFinished);
    QTimer::singleShot(0, &registration, [&] {
        auto *view =
            registration.findChild<SWebBrowser *>(QStringLiteral("axWidget"))->webAxWidget();
        QTRY_VERIFY(evaluate(*view, QStringLiteral("!!document.querySelector('button.secondary')"))
                        .toBool());
        // A name that differs in one letter is not the report.
        evaluate(*view, QStringLiteral("window.external.CppCall('RegisterFinished', "
                                       "'{\"id\":\"a\",\"password\":\"b\"}')"));
        // Only this second call is reported, with id a and password b.
        evaluate(*view, QStringLiteral("window.external.CppCall('RegsiterFinished', "
                                       "'{\"id\":\"a\",\"password\":\"b\"}')"));
        // The secondary button closes the page without registering, so exec() ends rejected while
        // the earlier report still counts.
        evaluate(*view, QStringLiteral("document.querySelector('button.secondary').click()"));
    });
    QCOMPARE(registration.exec(), int(QDialog::Rejected));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{QStringLiteral("a"), QStringLiteral("b")}));
}

QString TestLogin::providerSubmit(WebAxWidget *view, const QString &password)
{
    // Waits, with qWaitFor's default timeout, for a form in the page. The returned text names the
    // failure, so QCOMPARE shows why it failed.
    if (!QTest::qWaitFor([view] {
            return evaluate(*view, QStringLiteral("!!document.querySelector('form')")).toBool();
        }))
        return QStringLiteral("no form");
    // The password is spliced into a quoted script string with arg(), so it must not contain a
    // quote; the test values are digits.
    evaluate(*view, QStringLiteral("document.querySelector('input[name=user]').value='小明';"
                                   "document.querySelector('input[name=password]').value='%1';"
                                   "document.querySelector('form').submit();")
                        .arg(password));
    return QString();
}

void TestLogin::otherAccount_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");
    QTest::addColumn<QSize>("fixedSize");
    // type is the provider index 0 to 3. Only two providers have a fixed size, and the service
    // refuses password 000000, so that row ends rejected with no reply.
    QTest::newRow("QQ") << 0 << "123456" << int(QDialog::Accepted) << QSize();
    QTest::newRow("Taobao") << 1 << "123456" << int(QDialog::Accepted) << QSize();
    QTest::newRow("Weibo") << 2 << "123456" << int(QDialog::Accepted) << QSize(570, 380);
    QTest::newRow("Alipay") << 3 << "123456" << int(QDialog::Accepted) << QSize(930, 600);
    QTest::newRow("wrong password") << 0 << "000000" << int(QDialog::Rejected) << QSize();
}

void TestLogin::otherAccount()
{
    QFETCH(int, type);
    QFETCH(QString, password);
    QFETCH(int, result);
    QFETCH(QSize, fixedSize);
    OtherLoginDlg dialog(nullptr, type);
    // An invalid QSize marks a provider without a fixed size. For the others, both the size and
    // the minimum size are checked.
    if (fixedSize.isValid()) {
        QCOMPARE(dialog.size(), fixedSize);
        QCOMPARE(dialog.minimumSize(), fixedSize);
    }
    QSignalSpy replies(&dialog, &OtherLoginDlg::sl_OtherLoginReply);
    // Submits from inside exec(), once the dialog is running and its page can load.
    QTimer::singleShot(0, &dialog, [&] {
        auto *view = dialog.findChild<WebAxWidget *>(QStringLiteral("WebBrowser"));
        QCOMPARE(providerSubmit(view, password), QString());
    });
    QCOMPARE(dialog.exec(), result);
    // The redirection was followed on the way to the answer.
    QCOMPARE(requestsTo(QStringLiteral("/oauth/finish")), result == QDialog::Accepted ? 1 : 0);
    QCOMPARE(replies.size(), result == QDialog::Accepted ? 1 : 0);
    if (!replies.isEmpty()) {
        UserData user;
        // readLoginReply must parse the reply that was handed over, and the user name must end in
        // "_" followed by the name typed into the form.
        QVERIFY(readLoginReply(replies.first().first().toString(), user));
        QVERIFY(user.username.endsWith(QStringLiteral("_小明")));
    }
}

void TestLogin::otherAccountHtmlPageShowsTheBrowser()
{
    OtherLoginDlg dialog(nullptr, LoginPages::QQ);
    auto *view = dialog.findChild<WebAxWidget *>(QStringLiteral("WebBrowser"));
    auto *wait = dialog.findChild<QLabel *>(QStringLiteral("waitLabel"));
    QCOMPARE(dialog.findChild<TitleBar *>()->text(), QStringLiteral("第三方登录"));
    // The wait label sits at (538/2, 538/2 − 90), that is (269, 179).
    QCOMPARE(wait->pos(), QPoint(538 / 2, 538 / 2 - 90));
    dialog.show();
    // Before the page has loaded, the browser is hidden and the wait label shows; the two swap
    // once it loads.
    QVERIFY(view->isHidden());
    QVERIFY(wait->isVisible());
    QTRY_VERIFY(view->isVisible());
    QVERIFY(!wait->isVisible());
}

// Answers of a provider's login that the reference service does not give.
void TestLogin::otherAccountServedAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("outcome");
    // JSON bodies are served as application/json and anything else as text/html; the rows also
    // vary the status.
    QTest::newRow("failure with status 400")
        << 400 << QByteArray("{\"code\":400,\"msg\":\"denied\"}") << "rejected";
    QTest::newRow("failure with status 403")
        << 403 << QByteArray("{\"code\":\"400\"}") << "rejected";
    // Status 201 with a user and a token counts as success, not only 200.
    QTest::newRow("success with status 201")
        << 201 << QByteArray("{\"id\":7,\"username\":\"qq_u\",\"token\":\"t\"}") << "accepted";
    // An HTML page, here one that frames /form.html, is shown in the browser rather than read as
    // an answer.
    QTest::newRow("login form in a frame")
        << 200
        << QByteArray("<!DOCTYPE html><body style=\"margin:0\"><iframe src=\"/form.html\">"
                      "</iframe></body>")
        << "browser shown";
}

void TestLogin::otherAccountServedAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, page);
    QFETCH(QString, outcome);
    TestHttpServer provider;
    HttpResponse answer =
        HttpResponse::text(page, page.startsWith('{') ? "application/json" : "text/html");
    answer.status = status;
    provider.setRoute(QStringLiteral("/qqloginurl.html"), answer);
    provider.setRoute(QStringLiteral("/form.html"),
                      HttpResponse::text("<form><input name=\"user\"></form>", "text/html"));
    qputenv("REBATO_SERVICE_HOST", provider.hostAndPort().toLatin1());

    OtherLoginDlg dialog(nullptr, LoginPages::QQ);
    QSignalSpy replies(&dialog, &OtherLoginDlg::sl_OtherLoginReply);
    auto *view = dialog.findChild<WebAxWidget *>(QStringLiteral("WebBrowser"));
    bool shown = false;
    bool gaveUp = false;
    QTimer::singleShot(0, &dialog, [&] {
        // Only the browser row is closed by the test; the other rows must end on their own.
        if (outcome != QLatin1String("browser shown"))
            return;
        shown = QTest::qWaitFor([view] { return view->isVisible(); }, 20000);
        dialog.reject();
    });
    // An answer that is never read would leave the dialog waiting for ever.
    QTimer::singleShot(20000, &dialog, [&] {
        gaveUp = true;
        dialog.reject();
    });
    const int result = dialog.exec();
    // gaveUp is set only when the 20 s timer ended the dialog.
    QVERIFY(!gaveUp);
    if (outcome == QLatin1String("browser shown")) {
        QVERIFY(shown);
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("waitLabel"))->isVisible());
        return;
    }
    QCOMPARE(result,
             int(outcome == QLatin1String("accepted") ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(replies.size(), outcome == QLatin1String("accepted") ? 1 : 0);
}

// The provider's page cannot be had yet: the dialog keeps its animation,
// says why, and shows the page once the service answers.
void TestLogin::otherAccountWaitsForTheProviderPage()
{
    quint16 port = 0;
    {
        // Made and destroyed at once, so the dialog starts with an address where nothing listens.
        TestHttpServer gone;
        port = gone.port();
        qputenv("REBATO_SERVICE_HOST", gone.hostAndPort().toLatin1());
    }
    OtherLoginDlg dialog(nullptr, LoginPages::QQ);
    dialog.show();
    auto *view = dialog.findChild<WebAxWidget *>(QStringLiteral("WebBrowser"));
    auto *wait = dialog.findChild<QLabel *>(QStringLiteral("waitLabel"));
    auto *line = dialog.findChild<QLabel *>(QStringLiteral("waitLine"));
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("正在连接服务器…"));
    QVERIFY(wait->isVisible());
    QVERIFY(view->isHidden());

    // Same port as before, so the address the dialog keeps retrying now answers.
    TestHttpServer provider(port);
    provider.setRoute(QStringLiteral("/qqloginurl.html"),
                      HttpResponse::text("<form><input name=\"user\"></form>", "text/html"));
    // Waits up to 20 s, since the dialog's own retry has to reach the new server.
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 20000);
    QVERIFY(!wait->isVisible());
    QVERIFY(!line->isVisible());
}

void TestLogin::userCentreBinding()
{
    UserCenterDlg centre;
    QSignalSpy bound(&centre, &UserCenterDlg::bindFinished);
    BindInfo received;
    // The signal carries a void pointer, and the lambda copies the BindInfo it points to during
    // the emission.
    connect(&centre, &UserCenterDlg::bindFinished, this,
            [&received](void *info) { received = *static_cast<BindInfo *>(info); });
    // An empty token loads the page without a query, while a token is added as ?token=, as the
    // later request shows.
    centre.loadPage(QString());
    QTRY_COMPARE(requestsTo(QStringLiteral("/client2/alipay.html")), 1);
    QVERIFY(m_service->log().contains(QStringLiteral("GET /client2/alipay.html 200")));

    auto *view = centre.findChild<WebAxWidget *>(QStringLiteral("webBrowser"));
    // Waits until the page has loaded before calling into it.
    QTRY_VERIFY(evaluate(*view, QStringLiteral("document.readyState")).toString() == "complete");
    // String and number JSON values are both converted: "12.5" becomes 12.5f, 3 becomes 3.0f and
    // "77" becomes 77.
    evaluate(*view, QStringLiteral("window.external.CppCall('bindFinished', '{\"alipay_id\":"
                                   "\"a@b.c\",\"alipay_name\":\"李四\",\"jinri\":\"12.5\","
                                   "\"weijiesuan\":3,\"gongjiesheng\":100.25,\"level\":2,"
                                   "\"score\":\"77\"}')"));
    QTRY_COMPARE(bound.size(), 1);
    QCOMPARE(received.alipay_id, QStringLiteral("a@b.c"));
    QCOMPARE(received.alipay_name, QStringLiteral("李四"));
    QCOMPARE(received.jinri, 12.5f);
    QCOMPARE(received.weijiesuan, 3.0f);
    QCOMPARE(received.gongjiesheng, 100.25f);
    QCOMPARE(received.level, 2);
    QCOMPARE(received.score, 77);
    // Not JSON: empty values, still reported.
    evaluate(*view, QStringLiteral("window.external.CppCall('bindFinished', 'nonsense')"));
    QTRY_COMPARE(bound.size(), 2);
    QCOMPARE(received.alipay_id, QString());

    // The spy is made before the second load, so that load's DocumentComplete is caught and the
    // refresh is clicked only on a loaded page.
    QSignalSpy loaded(view, &WebAxWidget::DocumentComplete);
    centre.loadPage(QStringLiteral("tok"));
    QTRY_COMPARE(requestsTo(QStringLiteral("/client2/alipay.html?token=tok")), 1);
    QTRY_VERIFY(!loaded.isEmpty()); // the refresh reloads a loaded page
    QTest::mouseClick(centre.findChild<QPushButton *>(QStringLiteral("title_freshBtn")),
                      Qt::LeftButton);
    // Refresh asks for the same token page again, which makes two requests to it.
    QTRY_COMPARE(requestsTo(QStringLiteral("/client2/alipay.html?token=tok")), 2);
}

void TestLogin::userCentreClosing()
{
    UserCenterDlg centre;
    QSignalSpy closed(&centre, &UserCenterDlg::closeUserCenterDlg);
    // The title bar's quit button ends exec() accepted and emits closeUserCenterDlg once.
    QTimer::singleShot(0, &centre, [&] {
        QTest::mouseClick(centre.findChild<QPushButton *>(QStringLiteral("title_quitBtn")),
                          Qt::LeftButton);
    });
    QCOMPARE(centre.exec(), int(QDialog::Accepted));
    QCOMPARE(closed.size(), 1);
    // stay() is false after the quit button.
    QVERIFY(!centre.stay());

    // The next run starts with the flag set again; closing the window is not
    // a quit.
    QTimer::singleShot(0, &centre, [&] { centre.close(); });
    QCOMPARE(centre.exec(), int(QDialog::Accepted));
    QCOMPARE(closed.size(), 2);
    // Closing the window also ends exec() accepted and emits the signal, yet stay() stays true.
    QVERIFY(centre.stay());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
