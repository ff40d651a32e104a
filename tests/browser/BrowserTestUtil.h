#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWebEngineView;

namespace BrowserTestUtil {

// Waits in an event loop until `done` returns true or the time is up, and
// returns its last answer. Unlike QTest::qWaitFor it never sleeps between
// passes: the web engine runs its own work on this thread, and a page load
// made of hundreds of small tasks takes seconds when each waits 10 ms.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Runs the script in the view's page and waits for its result.
QVariant evaluate(QWebEngineView &view, const QString &script, int timeoutMs = 10000);

// Loads the address and waits until the page has finished loading.
bool loadAndWait(QWebEngineView &view, const QString &url, int timeoutMs = 20000);

// Kills the view's renderer process as an out-of-memory killer would; false
// when the view has none.
bool killRenderer(QWebEngineView &view);

} // namespace BrowserTestUtil
