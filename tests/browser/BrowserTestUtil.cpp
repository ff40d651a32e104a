/*
 * Provides helpers that wait in nested event loops, so the web engine keeps running while a test
 * waits for a condition, a script result or a page load.
 */
#include "BrowserTestUtil.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineView>

#include <csignal>
#include <sys/types.h>

namespace BrowserTestUtil {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // A condition that already holds returns before any loop is started.
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    // Polls every 5 ms and quits when the condition holds or the deadline has passed.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(5);
    loop.exec();
    // Asked once more, so a condition that came true just at the deadline still counts.
    return done();
}

QVariant evaluate(QWebEngineView &view, const QString &script, int timeoutMs)
{
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // On timeout this warns and returns the still invalid QVariant.
    if (!waitUntil([&] { return done; }, timeoutMs))
        qWarning("The script did not finish: %s", qPrintable(script));
    return result;
}

bool loadAndWait(QWebEngineView &view, const QString &url, int timeoutMs)
{
    // The spy exists before load() is called, so even an immediate loadFinished is caught. The
    // last emission's ok flag decides the result.
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(url));
    return finished.wait(timeoutMs) && finished.last().value(0).toBool();
}

bool killRenderer(QWebEngineView &view)
{
    const qint64 pid = view.page()->renderProcessPid();
    // A pid of zero or less means the page has no renderer. kill() returns 0 when the signal was
    // sent.
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace BrowserTestUtil
