// The remembered password in the system's keyring, run three times by
// run-with-keyring: with GNOME Keyring's Secret Service unlocked on a
// private session bus, with the keyring locked (every write refused), and
// with no session bus at all. Where the keyring works the password is there
// and never in settings.ini; elsewhere it stays in settings.ini as before;
// either way nothing is lost and the login works.

#include "LoginDlg.h"
#include "RememberedPassword.h"
#include "RunningDevService.h"
#include "ServiceHost.h"
#include "SettingsStore.h"
#include "TestProfile.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kService = QStringLiteral("rebate.example.com");

bool keyringWorks()
{
    return qgetenv("REBATO_TEST_KEYRING") == "unlocked";
}

// The keyring's entry as another program (secret-tool) reads it; empty
// when there is none.
QString keyringEntry(const QString &service, const QString &user)
{
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                                 service, QStringLiteral("user"), user});
    lookup.waitForFinished(10000);
    return QString::fromUtf8(lookup.readAllStandardOutput());
}

QByteArray settingsFile()
{
    QFile file(SettingsStore::instance()->filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString filePassword()
{
    QString user, password;
    SettingsStore::instance()->loadAccount(user, password);
    return password;
}

// Lets the keyring's answers to earlier calls arrive.
void settle()
{
    QTest::qWait(300);
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();

    void savedPasswordComesBack();
    void passwordInTheFileMovesIntoTheKeyring();
    void rememberingOffForgetsThePassword();
    void anotherAccountReplacesTheEntry();
    void loginRemembersAndTheNextStartLogsIn();
};

void TestKeyring::init()
{
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QString(), QString());
    store->setSavePassword(true);
    store->setAutoLogin(false);
    for (const char *user : {"demo", "newbie"})
        RememberedPassword(kService).save(QLatin1String(user), QString());
    settle();
    store->saveAccount(QString(), QString());
}

void TestKeyring::savedPasswordComesBack()
{
    const RememberedPassword remembered(kService);
    remembered.save(QStringLiteral("demo"), QStringLiteral("démo 123"));
    if (keyringWorks()) {
        QTRY_COMPARE(keyringEntry(kService, QStringLiteral("demo")), QStringLiteral("démo 123"));
        QCOMPARE(filePassword(), QString());
        QVERIFY(!settingsFile().contains("123"));
    } else {
        QTRY_COMPARE(filePassword(), QStringLiteral("démo 123"));
    }
    QString user, password;
    remembered.load(user, password);
    QCOMPARE(user, QStringLiteral("demo"));
    QCOMPARE(password, QStringLiteral("démo 123"));
}

void TestKeyring::passwordInTheFileMovesIntoTheKeyring()
{
    // As an older client left it.
    SettingsStore::instance()->saveAccount(QStringLiteral("demo"), QStringLiteral("demo123"));
    const RememberedPassword remembered(kService);
    remembered.moveIntoKeyring();
    if (keyringWorks()) {
        QTRY_COMPARE(filePassword(), QString());
        QCOMPARE(keyringEntry(kService, QStringLiteral("demo")), QStringLiteral("demo123"));
    } else {
        // Refused: the file keeps it, nothing is lost.
        settle();
        QCOMPARE(filePassword(), QStringLiteral("demo123"));
    }
    QString user, password;
    remembered.load(user, password);
    QCOMPARE(password, QStringLiteral("demo123"));
}

void TestKeyring::rememberingOffForgetsThePassword()
{
    const RememberedPassword remembered(kService);
    remembered.save(QStringLiteral("demo"), QStringLiteral("demo123"));
    settle();
    remembered.save(QStringLiteral("demo"), QString());
    settle();
    QCOMPARE(keyringEntry(kService, QStringLiteral("demo")), QString());
    QCOMPARE(filePassword(), QString());
    QString user, password;
    remembered.load(user, password);
    QCOMPARE(user, QStringLiteral("demo"));
    QCOMPARE(password, QString());
}

void TestKeyring::anotherAccountReplacesTheEntry()
{
    const RememberedPassword remembered(kService);
    remembered.save(QStringLiteral("demo"), QStringLiteral("demo123"));
    settle();
    remembered.save(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    if (keyringWorks()) {
        QTRY_COMPARE(keyringEntry(kService, QStringLiteral("demo")), QString());
        QCOMPARE(keyringEntry(kService, QStringLiteral("newbie")), QStringLiteral("newbie123"));
    } else {
        QTRY_COMPARE(filePassword(), QStringLiteral("newbie123"));
    }
    QString user, password;
    remembered.load(user, password);
    QCOMPARE(user, QStringLiteral("newbie"));
    QCOMPARE(password, QStringLiteral("newbie123"));
}

// Through the login dialog against the reference service: a login with
// "记住密码" and "自动登录" on, then the next start's dialog filled before it
// shows and logging in by itself.
void TestKeyring::loginRemembersAndTheNextStartLogsIn()
{
    RunningDevService service;
    QVERIFY(service.isListening());
    {
        LoginDlg dialog;
        dialog.findChild<QCheckBox *>(QStringLiteral("savePasswordCheckBtn"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("autoLoginCheckBtn"))->setChecked(true);
        dialog.findChild<QLineEdit *>(QStringLiteral("ID_lineEdit"))
            ->setText(QStringLiteral("demo"));
        dialog.findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))
            ->setText(QStringLiteral("demo123"));
        QTimer::singleShot(0, &dialog, [&] {
            dialog.findChild<QPushButton *>(QStringLiteral("btn_login"))->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
    if (keyringWorks()) {
        QTRY_COMPARE(keyringEntry(ServiceHost::authority(), QStringLiteral("demo")),
                     QStringLiteral("demo123"));
        QVERIFY(!settingsFile().contains("demo123"));
    } else {
        QTRY_COMPARE(filePassword(), QStringLiteral("demo123"));
    }

    LoginDlg nextStart;
    // Filled before it is ever shown.
    QCOMPARE(nextStart.findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))->text(),
             QStringLiteral("demo123"));
    QTimer::singleShot(20000, &nextStart, &QDialog::reject); // never hangs
    QCOMPARE(nextStart.exec(), int(QDialog::Accepted));      // no input at all
    QCOMPARE(nextStart.userData().username, QStringLiteral("demo"));
    QCOMPARE(service.requestsTo(QStringLiteral("/client/login.html")), 2);
    if (keyringWorks())
        QVERIFY(!settingsFile().contains("demo123"));
}

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
