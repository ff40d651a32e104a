// The web side's life, with real processes: fake_web_side (a plain window
// behind the real connection) started by the core's WebSideProcess on
// demand, ending when idle, started again after a kill, cut off when it
// sends garbage, and never outliving a core that dies (fake_core).

#include "ChildProcess.h"
#include "IpcChannel.h"
#include "IpcFrame.h"
#include "TestProfile.h"
#include "WebSideListener.h"
#include "WebSideProcess.h"

#include <QLocalServer>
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
    void failedStartsAreBoundedThenGivenUp_data();
    void failedStartsAreBoundedThenGivenUp();
    void idleEndNeverSwallowsARequest_data();
    void idleEndNeverSwallowsARequest();
    void webSideRefusesAnIdleEndWhileAWindowShows();
    void orphanKillSparesTheNextWebSide();
    void serverLivesInTheRuntimeFolder();
    void earlyWebSideConnectsBeforeTheServerExists();
    void earlyWebSideThatEndsEndsTheWait();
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

void TestWebSideProcess::failedStartsAreBoundedThenGivenUp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("starts");
    const QList<int> delays{50, 100, 200};
    const int all = 1 + int(delays.size());
    QTest::newRow("ends before its hello") << "fake_web_side"
                                           << "--exit-at-once" << all;
    QTest::newRow("sends garbage") << "fake_web_side"
                                   << "--garbage" << all;
    QTest::newRow("never says hello") << "fake_web_side"
                                      << "--silent" << all;
    QTest::newRow("another version: final") << "fake_web_side"
                                            << "--other-version" << 1;
    QTest::newRow("missing program") << "no_such_web_side" << QString() << 0;
}

// A web side that cannot start is tried a few times with growing delays,
// then given up: what waited is dropped, and every later request is
// answered with unavailable() without starting anything.
void TestWebSideProcess::failedStartsAreBoundedThenGivenUp()
{
    QFETCH(QString, program);
    QFETCH(QString, fault);
    QFETCH(int, starts);
    const QString startsFile =
        TestProfile::root() + QStringLiteral("/starts-") + QTest::currentDataTag();
    qputenv("FAKE_WEB_SIDE_STARTS", QFile::encodeName(startsFile));
    const auto startsSeen = [&startsFile] {
        QFile file(startsFile);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    WebSideProcess web(helper(program.toLatin1().constData()),
                       fault.isEmpty() ? QStringList() : QStringList{fault});
    web.setStartLimits(500, {50, 100, 200});
    QSignalSpy unavailable(&web, &WebSideLink::unavailable);
    QSignalSpy ready(&web, &WebSideProcess::ready);
    QSignalSpy ended(&web, &WebSideLink::ended);

    web.send(IpcMessage{QStringLiteral("show"), {}});
    QVERIFY(QTest::qWaitFor([&] { return !unavailable.isEmpty(); }, 20000));
    QVERIFY(!unavailable.first().at(0).toString().isEmpty()); // why, for the log
    QVERIFY(!web.isAvailable());
    QVERIFY(!web.isRunning());
    QCOMPARE(startsSeen(), starts);
    QVERIFY(ready.isEmpty());
    QVERIFY(ended.isEmpty()); // no web side ever ran

    // Given up for good: no more tries, and each request says so again.
    QTest::qWait(500);
    QCOMPARE(startsSeen(), starts);
    web.send(IpcMessage{QStringLiteral("show"), {}});
    QCOMPARE(unavailable.size(), 2);
    QVERIFY(!web.isRunning());
    qunsetenv("FAKE_WEB_SIDE_STARTS");
}

void TestWebSideProcess::idleEndNeverSwallowsARequest_data()
{
    QTest::addColumn<bool>("endGoesOutFirst");
    // The request is sent while the web side cannot read; the idle time
    // passes. Either the end went out before the request or it must not go
    // out behind it.
    QTest::newRow("request, then the idle time passes") << false;
    QTest::newRow("idle end sent, then the request") << true;
}

void TestWebSideProcess::idleEndNeverSwallowsARequest()
{
    QFETCH(bool, endGoesOutFirst);
    auto web = webSide({}, 1);
    const qint64 pid = ping(*web);
    QVERIFY(pid > 0);
    QVERIFY(!web->windowsVisible());

    ::kill(pid_t(pid), SIGSTOP);
    if (endGoesOutFirst) {
        QTest::qWait(1500); // the idle end goes out to a web side that sleeps
        web->send(IpcMessage{QStringLiteral("show"), {}});
    } else {
        web->send(IpcMessage{QStringLiteral("show"), {}});
        QTest::qWait(1500);
    }
    ::kill(pid_t(pid), SIGCONT);

    // The window shows, in this web side or the next one, and stays.
    QVERIFY(QTest::qWaitFor([&] { return web->windowsVisible(); }, 15000));
    QTest::qWait(1500);
    QVERIFY(web->isRunning());
    QVERIFY(web->windowsVisible());
    web->stop();
}

// The core's side played by the test: an idle end that finds a window on
// screen is refused; once nothing shows, it is obeyed.
void TestWebSideProcess::webSideRefusesAnIdleEndWhileAWindowShows()
{
    QLocalServer server;
    QVERIFY(server.listen(TestProfile::root() + QStringLiteral("/runtime/fake-core")));
    QProcess web;
    web.setProcessChannelMode(QProcess::ForwardedChannels);
    web.start(helper("fake_web_side"), {QStringLiteral("--core"), server.fullServerName()});
    QVERIFY(server.waitForNewConnection(15000));
    IpcChannel channel(server.nextPendingConnection());
    QList<IpcMessage> received;
    connect(&channel, &IpcChannel::received, this,
            [&received](const IpcMessage &message) { received << message; });
    const auto waitFor = [&received](const QString &type, const QString &field,
                                     const QJsonValue &value) {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(received.cbegin(), received.cend(), [&](const IpcMessage &m) {
                    return m.type == type && (field.isEmpty() || m.fields.value(field) == value);
                });
            },
            10000);
    };
    QVERIFY(waitFor(QStringLiteral("hello"), {}, {}));

    const IpcMessage end{QStringLiteral("quit"), {{QStringLiteral("whenIdle"), true}}};
    channel.send(IpcMessage{QStringLiteral("show"), {}});
    channel.send(end);
    QVERIFY(waitFor(QStringLiteral("endRefused"), {}, {}));
    QVERIFY(waitFor(QStringLiteral("windows"), QStringLiteral("handled"), 1));
    QCOMPARE(web.state(), QProcess::Running);

    channel.send(IpcMessage{QStringLiteral("hide"), {}});
    QVERIFY(waitFor(QStringLiteral("windows"), QStringLiteral("handled"), 2));
    channel.send(end);
    QVERIFY(web.waitForFinished(10000));
    QCOMPARE(web.exitCode(), 0);
}

// The kill of a web side whose connection ended is meant for that process,
// not for the next one, which may take a while to connect.
void TestWebSideProcess::orphanKillSparesTheNextWebSide()
{
    auto web = webSide();
    const qint64 first = ping(*web);
    QVERIFY(first > 0);
    QSignalSpy ended(web.get(), &WebSideProcess::ended);
    ::kill(pid_t(first), SIGKILL);
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));

    web->start({QStringLiteral("--connect-after-ms"),
                QString::number(WebSideProcess::kOrphanKillMs + 1000)});
    const qint64 next = ping(*web);
    QVERIFY(next > 0);
    QVERIFY(next != first);
    QCOMPARE(ended.size(), 1);
    web->stop();
}

// The server is a socket in the user's runtime folder, wherever TMPDIR
// points, and it goes with its core.
void TestWebSideProcess::serverLivesInTheRuntimeFolder()
{
    const QString runtime = TestProfile::root() + QStringLiteral("/runtime");
    const QString otherTemp = TestProfile::root() + QStringLiteral("/tmp");
    QDir().mkpath(otherTemp);
    qputenv("TMPDIR", QFile::encodeName(otherTemp));
    QString socket;
    {
        auto web = webSide();
        socket = web->serverName();
        QCOMPARE(QFileInfo(socket).absolutePath(), QFileInfo(runtime).absoluteFilePath());
        QVERIFY(QFileInfo::exists(socket));
        QVERIFY(ping(*web) > 0);
    }
    qunsetenv("TMPDIR");
    QVERIFY(!QFileInfo::exists(socket));
    QVERIFY(QDir(otherTemp).isEmpty());
}

// The web side started before the application object connects to a socket
// that listens before the core's server exists; the server takes it over
// with that connection, which counts as the started web side's.
void TestWebSideProcess::earlyWebSideConnectsBeforeTheServerExists()
{
    WebSideListener listener(WebSideProcess::newServerName());
    QVERIFY(listener.isListening());
    QCOMPARE(QFileInfo(listener.path()).permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(!listener.waitForConnection(50)); // nobody yet

    QString error;
    const qint64 pid = ChildProcess::spawn(
        helper("fake_web_side"), WebSideProcess::connectArguments(listener.path()), &error);
    QVERIFY2(pid > 0, qPrintable(error));
    QVERIFY(listener.waitForConnection(15000));

    const QString socket = listener.path();
    {
        WebSideProcess web(helper("fake_web_side"), {}, listener);
        QVERIFY(!listener.isListening()); // the server's now
        QCOMPARE(web.serverName(), socket);
        QVERIFY(web.adopt(pid, {}));
        QSignalSpy ready(&web, &WebSideProcess::ready);
        QCOMPARE(ping(web), pid);
        QCOMPARE(ready.size(), 1);
        web.stop();
        QVERIFY(!processExists(pid));
    }
    QVERIFY(!QFileInfo::exists(socket));
}

// A web side that ends before it connects (a broken install) does not keep
// the core waiting for a window that cannot come.
void TestWebSideProcess::earlyWebSideThatEndsEndsTheWait()
{
    WebSideListener listener(WebSideProcess::newServerName());
    QString error;
    const qint64 pid = ChildProcess::spawn(QStringLiteral("/bin/false"), {}, &error);
    QVERIFY2(pid > 0, qPrintable(error));
    constexpr int kLongWaitMs = 600000;
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!listener.waitForConnection(kLongWaitMs, pid));
    QVERIFY(waited.elapsed() < kLongWaitMs / 2);
    ChildProcess ended;
    QVERIFY(ended.adopt(pid));
    QVERIFY(ended.waitForFinished(5000));
}

// Another program of the user's that finds the server's name gets nowhere,
// whether it comes before the web side or after it.
void TestWebSideProcess::strangersAreTurnedAway()
{
    auto web = webSide();
    const auto turnedAway = [&] {
        QLocalSocket stranger;
        stranger.connectToServer(web->serverName());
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
