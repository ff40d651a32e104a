// The client against a misbehaving service: every request ends in its
// failure path, the user sees only the messages meant for that failure, the
// window stays responsive, and no setting is lost.

#include "CheckUpdateDialog.h"
#include "LoginDlg.h"
#include "MessageMgr.h"
#include "MessagePopupEx.h"
#include "RunningDevService.h"
#include "SMessageBox.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "WebService.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestFaults : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();
    void login_data();
    void login();
    void update_data();
    void update();
    void messages_data();
    void messages();

private:
    void startService(DevService::Fault fault);
    void addFaultColumn();
    // True when a short timer still fires while requests hang: nothing
    // blocks the event loop.
    bool eventLoopResponds();

    std::unique_ptr<RunningDevService> m_service;
};

void TestFaults::init()
{
    // The program waits 10 s; the tests do not need to.
    WebService::instance()->setTimeoutInterval(300);
    SettingsStore::instance()->saveAccount(QStringLiteral("before"), QStringLiteral("pw"));
}

void TestFaults::cleanup()
{
    m_service.reset();
    WebService::instance()->setTimeoutInterval(WebService::kDefaultTimeoutMs);
}

void TestFaults::startService(DevService::Fault fault)
{
    DevService::Options options;
    options.fault = fault;
    m_service = std::make_unique<RunningDevService>(options);
    QVERIFY(m_service->isListening());
}

void TestFaults::addFaultColumn()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("answered"); // the reply arrives, but is no usable reply
    for (const char *name : {"slow", "drop", "huge"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    for (const char *name : {"garbage", "deep"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

bool TestFaults::eventLoopResponds()
{
    bool fired = false;
    QTimer::singleShot(10, this, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, 2000);
}

void TestFaults::login_data()
{
    addFaultColumn();
}

void TestFaults::login()
{
    QFETCH(QString, fault);
    QFETCH(bool, answered);
    DevService::Fault kind;
    QVERIFY(DevService::parseFault(fault, kind));
    startService(kind);

    LoginDlg dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("ID_lineEdit"))->setText(QStringLiteral("demo"));
    dialog.findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))
        ->setText(QStringLiteral("demo123"));
    QStringList boxes;
    QTimer boxWatch;
    connect(&boxWatch, &QTimer::timeout, this, [&boxes] {
        if (auto *box = qobject_cast<SMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    boxWatch.start(20);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_login")), Qt::LeftButton);
    QVERIFY(!dialog.isEnabled());
    QVERIFY(eventLoopResponds());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isEnabled(), 15000);
    QTest::qWait(100);
    // A reply that is no login reply says so; a lost request says nothing.
    QCOMPARE(boxes, answered ? QStringList{QStringLiteral("用户名或密码错误，请重新输入。")}
                             : QStringList{});
    QVERIFY(dialog.isVisible());
    QString user, password;
    SettingsStore::instance()->loadAccount(user, password);
    QCOMPARE(user, QStringLiteral("before"));
    QCOMPARE(password, QStringLiteral("pw"));
}

void TestFaults::update_data()
{
    addFaultColumn();
}

void TestFaults::update()
{
    QFETCH(QString, fault);
    QFETCH(bool, answered);
    DevService::Fault kind;
    QVERIFY(DevService::parseFault(fault, kind));
    startService(kind);

    QPointer<CheckUpdateDialog> dialog = new CheckUpdateDialog;
    dialog->show();
    dialog->st_checkUpdate();
    QVERIFY(eventLoopResponds());
    QTest::qWait(600); // past the time-out (a slow answer is logged only when it comes)
    // Not JSON counts as "no newer version"; a failed request changes nothing.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(),
             answered ? QStringLiteral("已经是最新版本！") : QStringLiteral("正在下载..."));
    QVERIFY(QDir(SettingsStore::folder())
                .entryList({QStringLiteral("*.deb"), QStringLiteral("*.exe")}, QDir::Files)
                .isEmpty());
    delete dialog;
}

void TestFaults::messages_data()
{
    addFaultColumn();
}

void TestFaults::messages()
{
    QFETCH(QString, fault);
    DevService::Fault kind;
    QVERIFY(DevService::parseFault(fault, kind));
    startService(kind);

    MessageMgr manager;
    manager.setIntervals(400, 50);
    UserData user;
    user.username = QStringLiteral("demo");
    user.userid = QStringLiteral("10001");
    user.token = QStringLiteral("t");
    manager.start(user);
    QVERIFY(eventLoopResponds());
    if (fault == QLatin1String("slow"))
        QTest::qWait(900); // two fetches, both timed out
    else
        QTRY_VERIFY(m_service->log().size() >= 2); // fetched again after the first failed
    QVERIFY(manager.queue().isEmpty());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<MessagePopupEx *>(widget));
    manager.stop();
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
