// The core's children: spawned before or after the application object,
// watched until they end, with their exit code or the signal that ended
// them, and a program that cannot run.

#include "ChildProcess.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

// The four rows cover both ways a child comes to be watched: started by the object itself, or
// spawned before the application object and adopted by its pid. They also cover both ways it ends,
// normally or by a signal. A child ended by a signal is expected to report that signal's number as
// its exit code, with crashed set. A program that cannot run must give a -1 pid and an error text
// from spawn, and only failedToStart from start. waitForFinished must give up after its time-out
// and emit finished when it does see the end.
class TestChildProcess : public QObject
{
    Q_OBJECT

private slots:
    void endsAndTellsHow_data();
    void endsAndTellsHow();
    void programThatCannotRun();
    void waitForFinishedWaitsOnlySoLong();
};

void TestChildProcess::endsAndTellsHow_data()
{
    QTest::addColumn<bool>("spawnedEarly");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("signalToSend");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("crashed");
    QTest::newRow("exit code") << false << "exit 3" << 0 << 3 << false;
    QTest::newRow("exit code, spawned early") << true << "exit 5" << 0 << 5 << false;
    QTest::newRow("killed") << false << "exec sleep 30" << int(SIGKILL) << int(SIGKILL) << true;
    QTest::newRow("terminated, spawned early")
        << true << "exec sleep 30" << int(SIGTERM) << int(SIGTERM) << true;
}

void TestChildProcess::endsAndTellsHow()
{
    QFETCH(bool, spawnedEarly);
    QFETCH(QString, script);
    QFETCH(int, signalToSend);
    QFETCH(int, exitCode);
    QFETCH(bool, crashed);
    ChildProcess child;
    QSignalSpy finished(&child, &ChildProcess::finished);
    const QStringList arguments{QStringLiteral("-c"), script};
    // spawn reports its result as a pid, and a non-positive pid comes with the reason in error.
    // adopt then watches a process that this object did not start.
    if (spawnedEarly) {
        QString error;
        const qint64 pid = ChildProcess::spawn(QStringLiteral("/bin/sh"), arguments, &error);
        QVERIFY2(pid > 0, qPrintable(error));
        QVERIFY(child.adopt(pid));
        QCOMPARE(child.processId(), pid);
    } else {
        child.start(QStringLiteral("/bin/sh"), arguments);
    }
    QVERIFY(child.isRunning());
    // The data gives no signal (0) for the exit rows, so those scripts end on their own.
    if (signalToSend == SIGKILL)
        child.kill();
    else if (signalToSend == SIGTERM)
        child.terminate();
    // Told from the event loop, without waiting for it.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!child.isRunning());
    QCOMPARE(child.exitCode(), exitCode);
    QCOMPARE(child.crashed(), crashed);
}

void TestChildProcess::programThatCannotRun()
{
    QString error;
    QCOMPARE(ChildProcess::spawn(QStringLiteral("/nonexistent/rebato-web"), {}, &error), -1);
    QVERIFY(!error.isEmpty());

    ChildProcess child;
    QSignalSpy failed(&child, &ChildProcess::failedToStart);
    QSignalSpy finished(&child, &ChildProcess::finished);
    // A failed start is reported only through failedToStart, with text naming the program.
    // finished must stay silent in that case.
    child.start(QStringLiteral("/nonexistent/rebato-web"), {});
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(failed.first().at(0).toString().contains(QStringLiteral("/nonexistent/rebato-web")));
    QVERIFY(!child.isRunning());
    QVERIFY(finished.isEmpty());
}

void TestChildProcess::waitForFinishedWaitsOnlySoLong()
{
    ChildProcess child;
    QSignalSpy finished(&child, &ChildProcess::finished);
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 30")});
    // The sleep outlasts the 100 ms limit, so the wait returns false and the child keeps running.
    QVERIFY(!child.waitForFinished(100));
    QVERIFY(child.isRunning());
    child.terminate();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(finished.size(), 1); // emitted by the wait itself
    QVERIFY(child.crashed());
}

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
