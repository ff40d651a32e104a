#include "DialogDriver.h"
#include "LoginDlg.h"
#include "MainWindow.h"
#include "RunningDevService.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "UserCenterDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

void logInAs(LoginDlg *dialog, const QString &user, const QString &password)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("ID_lineEdit"))->setText(user);
    dialog->findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))->setText(password);
    dialog->findChild<QPushButton *>(QStringLiteral("btn_login"))->click();
}

} // namespace

class TestLoginState : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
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

private:
    void createWindow();
    void logIn(const QString &user, const QString &password);
    int tabRequests(bool withToken) const;
    QString saved() const
    {
        return m_window->findChild<QPushButton *>(QStringLiteral("btn_save4u"))->text();
    }
    bool menusOfferChangeUser() const;

    std::unique_ptr<RunningDevService> m_service;
    std::unique_ptr<MainWindow> m_window;
    // What drives the dialogs of one test; it ends with the test.
    std::unique_ptr<QObject> m_scope;
};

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

void TestLoginState::cleanup()
{
    m_scope.reset();
    m_window.reset();
    m_service.reset();
}

void TestLoginState::createWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
}

void TestLoginState::logIn(const QString &user, const QString &password)
{
    whenModal<LoginDlg>(m_scope.get(),
                        [user, password](LoginDlg *dialog) { logInAs(dialog, user, password); });
    QMetaObject::invokeMethod(m_window.get(), "st_login");
}

int TestLoginState::tabRequests(bool withToken) const
{
    int count = 0;
    for (const QString &line : m_service->log()) {
        const QString target = line.section(QLatin1Char(' '), 1, 1);
        if (target.startsWith(QLatin1String("/client2/"))
            && !target.startsWith(QLatin1String("/client2/alipay"))
            && target.contains(QLatin1String("?token=")) == withToken)
            ++count;
    }
    return count;
}

bool TestLoginState::menusOfferChangeUser() const
{
    int menus = 0;
    for (QMenu *menu : m_window->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
        for (QAction *action : menu->actions())
            menus += action->text() == QStringLiteral("更改用户");
    }
    return menus == 2;
}

void TestLoginState::autoLoginRefreshesEverything()
{
    SettingsStore::instance()->saveAccount(QStringLiteral("demo"), QStringLiteral("demo123"));
    SettingsStore::instance()->setAutoLogin(true);
    createWindow(); // logs in by itself once the event loop runs
    QTRY_COMPARE(tabRequests(true), 5);
    QVERIFY(!m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
    auto *name = m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"));
    QVERIFY(name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("demo"));
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("welcomeLabel"))->isVisible());
    QCOMPARE(saved(), QStringLiteral("已为您节省：356.8元"));
    QVERIFY(menusOfferChangeUser());
    // The messages are fetched for the user.
    QTRY_VERIFY(
        !m_service->log()
             .filter(QStringLiteral("/client/usermsg.html?userid=10001&username=demo&token="))
             .isEmpty());
}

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
    QTRY_COMPARE(tabRequests(false), 5);
    QTest::qWait(300); // well past the zero-delay login it must not schedule
    QVERIFY(!asked);
    QCOMPARE(m_service->requestsTo(QStringLiteral("/client/login.html")), 0);
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
}

void TestLoginState::changeOfUserReverts()
{
    createWindow();
    logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    QTRY_COMPARE(tabRequests(true), 5);
    SettingsStore::instance()->setAutoLogin(true);
    const int loggedOutLoads = tabRequests(false);

    // The login dialog that follows is closed without logging in.
    bool asked = false;
    whenModal<LoginDlg>(m_scope.get(), [&asked](LoginDlg *dialog) {
        asked = true;
        QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("autoLoginCheckBtn"))->isChecked());
        dialog->reject();
    });
    const QList<QAction *> actions = m_window->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        if (action->text() == QStringLiteral("更改用户")) {
            action->trigger();
        }
    }
    QVERIFY(asked);
    QTRY_COMPARE(tabRequests(false), loggedOutLoads + 5);
    QVERIFY(!SettingsStore::instance()->autoLogin());
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("title_loginBtn"))->isVisible());
    QVERIFY(!m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->isVisible());
    QCOMPARE(saved(), QStringLiteral("您尚未登录，请点击此处登录"));
    QVERIFY(!menusOfferChangeUser());
}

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
    QCOMPARE(order, (QStringList{"login", "user centre"}));
    // The user centre was given the new user's token.
    const auto tokenIn = [this](const QString &path) {
        const QStringList lines = m_service->log().filter(path + QStringLiteral("?token="));
        return lines.value(0).section(QLatin1String("token="), 1).section(QLatin1Char(' '), 0, 0);
    };
    QTRY_VERIFY(!tokenIn(QStringLiteral("/client2/alipay.html")).isEmpty());
    QTRY_VERIFY(!tokenIn(QStringLiteral("/client2/zhe.html")).isEmpty());
    QCOMPARE(tokenIn(QStringLiteral("/client2/alipay.html")),
             tokenIn(QStringLiteral("/client2/zhe.html")));
    // A normal close keeps the user logged in.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
             QStringLiteral("newbie"));
}

void TestLoginState::bindResultUpdatesAtOnce_data()
{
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
    BindInfo info;
    info.alipay_id = QStringLiteral("n@example.com");
    info.gongjiesheng = amount;
    emit m_window->findChild<UserCenterDlg *>()->bindFinished(&info);
    QCOMPARE(saved(), text);
    QTRY_COMPARE(tabRequests(true), 10);
}

void TestLoginState::userCentreQuitLogsOut()
{
    createWindow();
    logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    QTRY_COMPARE(tabRequests(true), 5);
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
    QVERIFY(askedToLogIn);
    QVERIFY(!SettingsStore::instance()->autoLogin()); // logged out on the way
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
             QStringLiteral("newbie"));
    QTRY_COMPARE(tabRequests(true), 10);

    // After an earlier quit, a normal close is no logout.
    bool openedAgain = false;
    whenModal<UserCenterDlg>(m_scope.get(), [&openedAgain](UserCenterDlg *centre) {
        openedAgain = true;
        centre->close();
    });
    m_window->st_userCentered();
    QVERIFY(openedAgain);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(),
             QStringLiteral("newbie"));
    QCOMPARE(tabRequests(true), 10);
}

void TestLoginState::personalTabNeedsALogin()
{
    createWindow();
    auto *stack = m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *fourth = m_window->findChild<QToolButton *>(QStringLiteral("FourthTabButton"));
    whenModal<LoginDlg>(m_scope.get(), [](LoginDlg *dialog) { dialog->reject(); });
    fourth->click();
    QCOMPARE(stack->currentIndex(), 0);

    whenModal<LoginDlg>(m_scope.get(), [](LoginDlg *dialog) {
        logInAs(dialog, QStringLiteral("demo"), QStringLiteral("demo123"));
    });
    fourth->click();
    QCOMPARE(stack->currentIndex(), 3);
    QVERIFY(!fourth->isEnabled());
}

QTEST_MAIN(TestLoginState)
#include "tst_loginstate.moc"
