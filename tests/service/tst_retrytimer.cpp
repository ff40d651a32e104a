/*
 * Tests RetryTimer's backoff and its link to network reachability. delays checks the static delay
 * table: 1000 ms, doubling with each failure up to a 30000 ms cap, with zero failures treated like
 * one. The other slots drive an instance. attemptFailed returns the delay it scheduled and sets
 * isPending, and retry fires once after that delay. reset cancels the wait and restarts the count.
 * A reachabilityChanged report from NetworkWatch's shared instance fires retry at once when the
 * network comes back.
 */
#include "NetworkWatch.h"
#include "RetryTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using Reachability = QNetworkInformation::Reachability;

class TestRetryTimer : public QObject
{
    Q_OBJECT

private slots:
    void delays_data();
    void delays();
    void triesAgainAfterTheDelay();
    void resetStartsOver();
    void reachableNetworkRetriesAtOnce_data();
    void reachableNetworkRetriesAtOnce();
};

void TestRetryTimer::delays_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("delayMs");
    // One failure waits 1000 ms, and each further failure doubles the wait.
    QTest::newRow("first failure") << 1 << 1000;
    QTest::newRow("second") << 2 << 2000;
    QTest::newRow("third") << 3 << 4000;
    QTest::newRow("fifth") << 5 << 16000;
    // 1000 × 2^5 = 32000 is over 30000, so the sixth failure is held at the cap.
    QTest::newRow("sixth reaches the cap") << 6 << 30000;
    QTest::newRow("seventh stays there") << 7 << 30000;
    // A count far past the cap still yields 30000, so the doubling must not overflow.
    QTest::newRow("a day of failures") << 3000 << 30000;
    // Zero failures is clamped to the first delay.
    QTest::newRow("none yet") << 0 << 1000;
}

void TestRetryTimer::delays()
{
    QFETCH(int, failures);
    QFETCH(int, delayMs);
    QCOMPARE(RetryTimer::delayAfter(failures), delayMs);
}

void TestRetryTimer::triesAgainAfterTheDelay()
{
    RetryTimer timer;
    QSignalSpy retries(&timer, &RetryTimer::retry);
    QElapsedTimer clock;
    clock.start();
    // The return value is the delay just scheduled, here the first failure's 1000 ms.
    QCOMPARE(timer.attemptFailed(), 1000);
    QVERIFY(timer.isPending());
    QVERIFY(retries.wait(3000));
    QVERIFY(clock.elapsed() >= 900); // a coarse timer may fire 5 % early
    QCOMPARE(retries.size(), 1);
    QVERIFY(!timer.isPending());
    // A retry does not clear the count, so the next failure is the second and waits 2000 ms.
    QCOMPARE(timer.attemptFailed(), 2000);
    QCOMPARE(timer.failures(), 2);
}

void TestRetryTimer::resetStartsOver()
{
    RetryTimer timer;
    QSignalSpy retries(&timer, &RetryTimer::retry);
    timer.attemptFailed();
    timer.attemptFailed();
    timer.reset();
    QVERIFY(!timer.isPending());
    // 1200 ms is past the 1000 ms the first failure would have waited, so no retry here shows that
    // reset stopped the timer.
    QTest::qWait(1200);
    QCOMPARE(retries.size(), 0);
    // After reset the count starts over at the first delay.
    QCOMPARE(timer.attemptFailed(), 1000);
}

void TestRetryTimer::reachableNetworkRetriesAtOnce_data()
{
    QTest::addColumn<QList<Reachability>>("reports");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("retries");
    QTest::newRow("back online") << QList{Reachability::Disconnected, Reachability::Online} << true
                                 << 1;
    QTest::newRow("local network back")
        << QList{Reachability::Disconnected, Reachability::Local} << true << 1;
    QTest::newRow("still disconnected") << QList{Reachability::Disconnected} << true << 0;
    QTest::newRow("online, then worse")
        << QList{Reachability::Disconnected, Reachability::Online, Reachability::Site} << true << 1;
    // A change away from Unknown only means the state became known, so it does not trigger a
    // retry.
    QTest::newRow("state learnt, not changed")
        << QList{Reachability::Unknown, Reachability::Online} << true << 0;
    // With no retry pending, a reconnection has nothing to trigger.
    QTest::newRow("nothing pending")
        << QList{Reachability::Disconnected, Reachability::Online} << false << 0;
}

// Whatever the backend, a report that the network came back ends the wait.
void TestRetryTimer::reachableNetworkRetriesAtOnce()
{
    QFETCH(QList<Reachability>, reports);
    QFETCH(bool, pending);
    QFETCH(int, retries);
    RetryTimer timer;
    QSignalSpy spy(&timer, &RetryTimer::retry);
    // Six failures put the wait at the 30 s cap, far beyond this test, so any retry seen must come
    // from the reports.
    for (int i = 0; i < 6; ++i)
        timer.attemptFailed(); // the next try is 30 s away
    if (!pending)
        timer.reset();
    for (Reachability reachability : reports)
        NetworkWatch::instance()->reachabilityChanged(reachability);
    QCOMPARE(spy.size(), retries);
    // A retry that fired ends the pending wait.
    QCOMPARE(timer.isPending(), pending && retries == 0);
    // Returns the shared singleton to Disconnected, so the state left by one row does not carry
    // into the next.
    NetworkWatch::instance()->reachabilityChanged(Reachability::Disconnected);
}

QTEST_GUILESS_MAIN(TestRetryTimer)
#include "tst_retrytimer.moc"
