#include "BrowserTestUtil.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace BrowserTestUtil {

QVariant evaluate(QWebEngineView &view, const QString &script, int timeoutMs)
{
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        qWarning("The script did not finish: %s", qPrintable(script));
    return result;
}

bool loadAndWait(QWebEngineView &view, const QString &url, int timeoutMs)
{
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(url));
    return finished.wait(timeoutMs) && finished.last().value(0).toBool();
}

} // namespace BrowserTestUtil
