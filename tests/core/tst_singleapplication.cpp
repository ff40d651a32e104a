/*
 * Tests the one-instance guard by running singleapp_child processes, and the real program, through
 * QProcess. It checks which start becomes first, that later starts hand their message over, that a
 * start takes over from a killed or ending instance, that termination signals end the program
 * cleanly, and which files the guard leaves in the runtime folder. Child starts a process and
 * collects its standard output as lines and its error output as text. On destruction it closes the
 * process's input so a first instance quits normally, and kills it only if that takes longer than
 * 5 s. The last two tests check loadSkinStyleSheet's $skin substitution.
 */
#include "SkinStyleSheet.h"
#include "TestProfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

#include <csignal>

namespace {

// All guarded children share this key, so the first Child in a test is the instance that later
// ones reach.
const QString kKey = QStringLiteral("rebato test instance");

// A guarded child process (singleapp_child) and what it printed.
class Child
{
public:
    // Output and error text go to separate channels so that the "first" and "later" lines are
    // never mixed with logged text. The start is asynchronous, and callers wait through
    // waitForLine.
    explicit Child(const QStringList &arguments, const QString &program = SINGLEAPP_CHILD)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
    }
    // A first instance quits normally when its input closes, and so removes
    // its socket and lock.
    ~Child()
    {
        // A process that has already ended needs no clean-up, for example a later instance or a
        // killed one.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess &process() { return m_process; }

    // Waits until the child printed the line, or fails after the time-out.
    bool waitForLine(const QByteArray &line, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // Each pass reads new output through lines(). On time-out or exit, the line is checked
        // once more so that output printed just before the exit still counts.
        while (!lines().contains(line)) {
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return lines().contains(line);
            // Waits at most 50 ms per pass, so the time-out and the exit check run regularly.
            m_process.waitForReadyRead(50);
        }
        return true;
    }

    QList<QByteArray> lines()
    {
        // Reading takes the data out of the process, so all output is kept in m_output. Each call
        // splits the whole text again, so value(0) is always the first line printed.
        m_output += m_process.readAllStandardOutput();
        return m_output.split('\n');
    }

    // Waits until the child wrote the text to its error output.
    bool waitForError(const QByteArray &text, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        // Error text accumulates in the same way. Unlike waitForLine, this does not stop early
        // when the child has ended, and it spins the test's event loop while waiting.
        while (!(m_errors += m_process.readAllStandardError()).contains(text)) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

QByteArray messageLine(const QString &message)
{
    // Matches the child's output format. For example, "hi" becomes "message:6869", and the empty
    // message becomes just "message:".
    return "message:" + message.toUtf8().toHex();
}

} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void secondStartHandsOverItsMessage_data();
    void secondStartHandsOverItsMessage();
    void programEntryHandsOverAndExits();
    void startAfterKilledFirstInstanceTakesOver();
    void startAfterNormalExitIsFirst();
    void programQuitsCleanlyOnTerminationSignal_data();
    void programQuitsCleanlyOnTerminationSignal();
    void simultaneousStartsElectOneFirst();
    void startDuringTheEndBecomesTheNextInstance();
    void runtimeFolderHoldsOnlyTheSocketAndTheLock();
    void otherUsersMarksDoNotCount();
    void styleSheetReplacesSkinPlaceholder();
    void missingStyleSheetGivesEmptySheet();
};

void TestSingleApplication::secondStartHandsOverItsMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("program's message") << QStringLiteral("message from other instance.");
    QTest::newRow("empty") << QString();
    QTest::newRow("arbitrary non-ASCII") << QStringLiteral("打开 rebato ✓");
}

void TestSingleApplication::secondStartHandsOverItsMessage()
{
    QFETCH(QString, message);
    Child first({kKey});
    QVERIFY(first.waitForLine("first"));

    QElapsedTimer elapsed;
    elapsed.start();
    Child later({kKey, message});
    QVERIFY(later.process().waitForFinished(5000));
    // The handover must take under 2.5 s, half of the allowed wait.
    QVERIFY2(elapsed.elapsed() < 2500, QByteArray::number(elapsed.elapsed()));
    QCOMPARE(later.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.process().exitCode(), 0);
    QCOMPARE(later.lines().value(0), QByteArray("later"));
    QCOMPARE(later.lines().value(1), QByteArray("sent"));

    QVERIFY2(first.waitForLine(messageLine(message)), first.lines().join('|'));
    // One message per later start, and the probe is not a message of its own.
    QCOMPARE(first.lines().count(messageLine(message)), 1);
}

void TestSingleApplication::programEntryHandsOverAndExits()
{
    // The real program, started while an instance with its key runs.
    Child first({QStringLiteral("fvyz mlfztu yww montpz")});
    QVERIFY(first.waitForLine("first"));
    Child program({}, QStringLiteral(REBATO_PROGRAM));
    QVERIFY(program.process().waitForFinished(5000));
    QCOMPARE(program.process().exitCode(), 0);
    // The real program sends this text to the instance already running under its key.
    QVERIFY(first.waitForLine(messageLine(QStringLiteral("message from other instance."))));
}

void TestSingleApplication::startAfterKilledFirstInstanceTakesOver()
{
    auto first = std::make_unique<Child>(QStringList{kKey});
    QVERIFY(first->waitForLine("first"));
    first->process().kill(); // SIGKILL: no clean-up of the segment or the socket
    QVERIFY(first->process().waitForFinished(5000));
    // reset runs ~Child, which returns at once because the process has already ended.
    first.reset();

    Child next({kKey});
    QVERIFY2(next.waitForLine("first"), next.lines().join('|'));
    // The new instance reports on its error output that it took over the marks the killed one
    // left.
    QVERIFY(next.waitForError("taking over"));

    // The new first instance is reachable again.
    Child later({kKey, QStringLiteral("hi")});
    QVERIFY(later.process().waitForFinished(5000));
    QCOMPARE(later.lines().value(1), QByteArray("sent"));
    QVERIFY(next.waitForLine(messageLine(QStringLiteral("hi"))));
}

void TestSingleApplication::startAfterNormalExitIsFirst()
{
    {
        Child first({kKey});
        QVERIFY(first.waitForLine("first"));
        first.process().closeWriteChannel(); // the child quits its event loop
        QVERIFY(first.process().waitForFinished(5000));
        QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
    }
    Child next({kKey});
    QVERIFY(next.waitForLine("first"));
}

void TestSingleApplication::programQuitsCleanlyOnTerminationSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (logout, shutdown)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl-C)") << int(SIGINT);
    QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
}

void TestSingleApplication::programQuitsCleanlyOnTerminationSignal()
{
    QFETCH(int, signalNumber);
    const QString programKey = QStringLiteral("fvyz mlfztu yww montpz");
    // The variable is set only around the start, and the child inherits it. The timing debug line
    // "main window shown" tells when startup has finished.
    qputenv("QT_LOGGING_RULES", "rebato.timing.debug=true");
    Child program({}, QStringLiteral(REBATO_PROGRAM));
    qunsetenv("QT_LOGGING_RULES");
    QVERIFY(program.waitForError("main window shown", 30000));

    // The signal is sent directly because QProcess::terminate can only send SIGTERM.
    QCOMPARE(::kill(pid_t(program.process().processId()), signalNumber), 0);
    QVERIFY(program.process().waitForFinished(20000));
    // A handled signal ends with a normal exit and code 0, not as a crash.
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QVERIFY(program.waitForError("quitting"));

    // It removed its marker: the next start is first without taking over.
    Child next({programKey});
    QVERIFY(next.waitForLine("first"));
    // The short 500 ms is enough here because the check is that the message never comes.
    QVERIFY(!next.waitForError("taking over", 500));
}

void TestSingleApplication::simultaneousStartsElectOneFirst()
{
    // Five rounds, because a race between starts can pass once by chance.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<Child>> children;
        for (int i = 0; i < 3; ++i)
            children.push_back(std::make_unique<Child>(QStringList{kKey, QStringLiteral("x")}));
        int firsts = 0;
        for (auto &child : children) {
            // A child that is not first within 3 s must have ended as a later instance. The
            // children are destroyed at the end of the round, so each round starts with no
            // instance.
            if (child->waitForLine("first", 3000))
                ++firsts;
            else
                QVERIFY(child->process().state() == QProcess::NotRunning
                        || child->process().waitForFinished(5000));
        }
        // Exactly one of the three may be first, and every later one must report its message as
        // sent.
        QCOMPARE(firsts, 1);
        for (auto &child : children) {
            if (child->lines().contains("later"))
                QCOMPARE(child->lines().value(1), QByteArray("sent"));
        }
    }
}

// An instance that began to end no longer takes messages: a start at that
// moment waits for it to let go and becomes the next instance.
void TestSingleApplication::startDuringTheEndBecomesTheNextInstance()
{
    // Only this first child inherits the 1500 ms end.
    qputenv("SINGLEAPP_END_MS", "1500");
    Child first({kKey});
    qunsetenv("SINGLEAPP_END_MS");
    QVERIFY(first.waitForLine("first"));
    first.process().closeWriteChannel(); // begins to end, slowly
    // 300 ms gives the first child time to stop accepting instances while it is still inside its
    // slow end.
    QTest::qWait(300);

    Child next({kKey, QStringLiteral("show")});
    // The 15 s allows for waiting until the ending instance lets go.
    QVERIFY2(next.waitForLine("first", 15000), next.lines().join('|'));
    QVERIFY(next.waitForError("waiting to take over"));
    QVERIFY(first.process().waitForFinished(5000));
    // The "show" message must not go to the instance that was ending.
    QVERIFY(!first.lines().contains(messageLine(QStringLiteral("show"))));

    // And it is reachable in its turn.
    Child later({kKey, QStringLiteral("hi")});
    QVERIFY(later.process().waitForFinished(10000));
    QCOMPARE(later.lines().value(1), QByteArray("sent"));
    QVERIFY(next.waitForLine(messageLine(QStringLiteral("hi"))));
}

// The instance is marked by its socket and a lock file in the user's
// runtime folder only: nothing that outlives a killed process elsewhere
// (System V shared memory did, until the next reboot).
void TestSingleApplication::runtimeFolderHoldsOnlyTheSocketAndTheLock()
{
    // The folder's entries are compared before and after the start, so entries left by earlier
    // tests are ignored.
    const QDir runtime(TestProfile::root() + QStringLiteral("/runtime"));
    const QStringList before =
        runtime.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    Child first({kKey});
    QVERIFY(first.waitForLine("first"));
    QStringList added = runtime.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : before)
        added.removeAll(name);
    added.sort();
    // Exactly two new entries: the socket, named by the key, and the key with ".lock" appended.
    QCOMPARE(added, (QStringList{kKey, kKey + QStringLiteral(".lock")}));
}

void TestSingleApplication::otherUsersMarksDoNotCount()
{
    // Another user's instance lives in another runtime folder: a process with
    // a runtime folder of its own is a first instance beside it.
    Child first({kKey});
    QVERIFY(first.waitForLine("first"));

    const QString otherRuntime = TestProfile::root() + QStringLiteral("/other-user-runtime");
    QDir().mkpath(otherRuntime);
    // Owner-only permissions, as the XDG base directory rules require of a runtime folder.
    QFile::setPermissions(otherRuntime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(SINGLEAPP_CHILD), {kKey});
    // This process is not wrapped in Child, so its first line is read directly.
    QVERIFY(other.waitForReadyRead(10000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("first"));
    // Closing its input makes it quit normally and remove its own socket and lock.
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(5000));
}

void TestSingleApplication::styleSheetReplacesSkinPlaceholder()
{
    // The path has a space and non-ASCII characters to check that they survive the substitution.
    const QString appDir = TestProfile::root() + QStringLiteral("/install dir/程序");
    QDir().mkpath(appDir + QStringLiteral("/skin"));
    QFile sheet(appDir + QStringLiteral("/skin/skin.qss"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("QPushButton#btn_login { border-image: url($skin/login.png); }\n"
                "QLabel { background: url($skin/a.png) } /* $SKIN $Skin $ski */\n"
                "QWidget { font-family: \"微软雅黑\"; }");
    sheet.close();

    const QString skin = appDir + QStringLiteral("/skin");
    // Only the exact lowercase "$skin" is replaced with the skin folder's path. "$SKIN", "$Skin"
    // and "$ski" stay as written.
    QCOMPARE(loadSkinStyleSheet(appDir),
             QStringLiteral("QPushButton#btn_login { border-image: url(%1/login.png); }\n"
                            "QLabel { background: url(%1/a.png) } /* $SKIN $Skin $ski */\n"
                            "QWidget { font-family: \"微软雅黑\"; }")
                 .arg(skin));
}

void TestSingleApplication::missingStyleSheetGivesEmptySheet()
{
    // A missing file gives an empty sheet rather than an error.
    QCOMPARE(loadSkinStyleSheet(TestProfile::root() + QStringLiteral("/nowhere")), QString());
}

QTEST_GUILESS_MAIN(TestSingleApplication)
#include "tst_singleapplication.moc"
