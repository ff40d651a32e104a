// The web side's life, with real processes: fake_web_side (a plain window
// behind the real connection) started by the core's WebSideProcess on
// demand, ending when idle, started again after a kill, cut off when it
// sends garbage, and never outliving a core that dies (fake_core).

#include "IpcChannel.h"
#include "IpcFrame.h"
#include "TestProfile.h"
#include "WebSideProcess.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>

Q_DECLARE_METATYPE(IpcMessage)

namespace {

QString helper(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// A process that ended but was not yet reaped (a zombie, whose parent
// died) counts as gone.
bool processExists(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
}

std::unique_ptr<WebSideProcess> webSide(const QStringList &arguments = {}, int idleSeconds = 0)
{
    auto web = std::make_unique<WebSideProcess>(helper("fake_web_side"), arguments);
    web->setIdleExitSeconds(idleSeconds);
    return web;
}

// Sends "ping" and waits for the answer; the web side's process id.
qint64 ping(WebSideProcess &web)
{
    QSignalSpy received(&web, &WebSideProcess::received);
    web.send(IpcMessage{QStringLiteral("ping"), {{QStringLiteral("n"), 1}}});
    if (!QTest::qWaitFor([&] { return !received.isEmpty(); }, 15000))
        return -1;
    const auto message = received.first().at(0).value<IpcMessage>();
    if (message.type != QLatin1String("pong")
        || message.fields.value(QStringLiteral("echo")).toObject()
               != QJsonObject{{QStringLiteral("n"), 1}})
        return -1;
    return message.fields.value(QStringLiteral("pid")).toInteger();
}

} // namespace

class TestWebSideProcess : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase() { qRegisterMetaType<IpcMessage>(); }
    void startedByTheFirstMessage();
    void endsWhenIdleAndComesBack();
    void startedAgainAfterAKill();
    void everyWebSideIsGreetedFirst();
    void windowsVisibleFollowsItsReports();
    void garbageEndsIt();
    void strangersAreTurnedAway();
    void neverOutlivesItsCore();
};

void TestWebSideProcess::startedByTheFirstMessage()
{
    auto web = webSide();
    QVERIFY(!web->isRunning());
    QSignalSpy ready(web.get(), &WebSideProcess::ready);
    // Messages sent before it is ready wait, in order.
    const qint64 pid = ping(*web);
    QVERIFY(pid > 0);
    QCOMPARE(pid, web->processId());
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ping(*web), pid); // the same process from now on

    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    web->stop();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(0).toBool(), true);
    QVERIFY(!processExists(pid));
}

void TestWebSideProcess::endsWhenIdleAndComesBack()
{
    auto web = webSide({}, 1);
    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    web->send(IpcMessage{QStringLiteral("show"), {}});
    const qint64 pid = ping(*web);
    QVERIFY(pid > 0);
    // Shown: it stays past its idle time.
    QTest::qWait(1800);
    QVERIFY(ended.isEmpty());
    QVERIFY(processExists(pid));

    web->send(IpcMessage{QStringLiteral("hide"), {}});
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
    QCOMPARE(ended.first().at(0).toBool(), true); // meant, not a crash
    QVERIFY(!web->isRunning());
    QVERIFY(!processExists(pid));

    // Needed again: a new one.
    const qint64 next = ping(*web);
    QVERIFY(next > 0);
    QVERIFY(next != pid);
    web->stop();
}

void TestWebSideProcess::startedAgainAfterAKill()
{
    auto web = webSide();
    const qint64 pid = ping(*web);
    QVERIFY(pid > 0);
    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
    QCOMPARE(ended.first().at(0).toBool(), false);

    const qint64 next = ping(*web);
    QVERIFY(next > 0);
    QVERIFY(next != pid);
    web->stop();
}

// The greeting (the core's state) reaches each new web side before the
// message that started it, and is made anew for each.
void TestWebSideProcess::everyWebSideIsGreetedFirst()
{
    auto web = webSide();
    int generation = 0;
    web->setGreeting([&generation] {
        return QList<IpcMessage>{
            {QStringLiteral("ping"), {{QStringLiteral("greeting"), ++generation}}}};
    });
    QSignalSpy received(web.get(), &WebSideProcess::received);
    const auto echoes = [&received] {
        QList<QJsonObject> fields;
        for (const QList<QVariant> &arguments : std::as_const(received))
            fields << arguments.at(0).value<IpcMessage>().fields.value("echo").toObject();
        return fields;
    };
    web->send(IpcMessage{QStringLiteral("ping"), {{QStringLiteral("n"), 1}}});
    web->send(IpcMessage{QStringLiteral("ping"), {{QStringLiteral("n"), 2}}});
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 15000);
    QCOMPARE(echoes(), (QList<QJsonObject>{{{"greeting", 1}}, {{"n", 1}}, {{"n", 2}}}));

    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    ::kill(pid_t(web->processId()), SIGKILL);
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
    received.clear();
    web->send(IpcMessage{QStringLiteral("ping"), {{QStringLiteral("n"), 3}}});
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 15000);
    QCOMPARE(echoes(), (QList<QJsonObject>{{{"greeting", 2}}, {{"n", 3}}}));
    web->stop();
}

void TestWebSideProcess::windowsVisibleFollowsItsReports()
{
    auto web = webSide();
    QVERIFY(ping(*web) > 0);
    QVERIFY(!web->windowsVisible());
    web->send(IpcMessage{QStringLiteral("show"), {}});
    QTRY_VERIFY(web->windowsVisible());
    // Still what it last said once it died: the core shows the window again.
    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    ::kill(pid_t(web->processId()), SIGKILL);
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
    QVERIFY(web->windowsVisible());
    // A new one starts with nothing shown.
    QVERIFY(ping(*web) > 0);
    QVERIFY(!web->windowsVisible());
    web->stop();
}

void TestWebSideProcess::garbageEndsIt()
{
    auto web = webSide({QStringLiteral("--garbage")});
    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    QSignalSpy ready(web.get(), &WebSideProcess::ready);
    web->start();
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 15000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QVERIFY(ready.isEmpty());
    QVERIFY(!web->isRunning());
}

// Another program of the user's that finds the server's name gets nowhere,
// whether it comes before the web side or after it.
void TestWebSideProcess::strangersAreTurnedAway()
{
    auto web = webSide();
    const QString name = QStringLiteral("rebato-web-%1-").arg(QCoreApplication::applicationPid());
    const QDir runtime(QDir::tempPath());
    const QStringList sockets = runtime.entryList({name + QLatin1Char('*')}, QDir::System);
    QCOMPARE(sockets.size(), 1);
    const auto turnedAway = [&] {
        QLocalSocket stranger;
        stranger.connectToServer(runtime.filePath(sockets.first()));
        if (!stranger.waitForConnected(5000))
            return true;
        stranger.write(IpcFrame::encode(
            IpcMessage{QStringLiteral("hello"), {{QStringLiteral("version"), 1}}}));
        stranger.flush();
        // The server is in this process: its event loop must run to answer.
        return QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; },
                               5000);
    };

    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    web->start(); // the stranger is quicker than a starting process
    const qint64 started = web->processId();
    QVERIFY(turnedAway());
    const qint64 pid = ping(*web);
    QCOMPARE(pid, started); // the web side it started, never pushed out
    QVERIFY(turnedAway());
    QVERIFY(ended.isEmpty());
    QCOMPARE(ping(*web), pid); // the real one is untouched
    web->stop();
}

void TestWebSideProcess::neverOutlivesItsCore()
{
    QProcess core;
    core.start(helper("fake_core"), {helper("fake_web_side")});
    QVERIFY(core.waitForStarted());
    QByteArray output;
    QVERIFY(QTest::qWaitFor(
        [&] {
            output += core.readAllStandardOutput();
            return output.contains('\n');
        },
        15000));
    const qint64 web = output.trimmed().mid(4).toLongLong();
    QVERIFY2(processExists(web), output.constData());

    ::kill(pid_t(core.processId()), SIGKILL);
    QVERIFY(core.waitForFinished(5000));
    const bool gone = QTest::qWaitFor([&] { return !processExists(web); }, 10000);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(web));
    stat.open(QIODevice::ReadOnly);
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(web));
    wchan.open(QIODevice::ReadOnly);
    QVERIFY2(gone, (stat.readAll() + " wchan " + wchan.readAll()).constData());
}

QTEST_GUILESS_MAIN(TestWebSideProcess)
#include "tst_websideprocess.moc"
