#pragma once

#include <QString>
#include <QVariant>

class QWebEngineView;

namespace BrowserTestUtil {

// Runs the script in the view's page and waits for its result.
QVariant evaluate(QWebEngineView &view, const QString &script, int timeoutMs = 10000);

// Loads the address and waits until the page has finished loading.
bool loadAndWait(QWebEngineView &view, const QString &url, int timeoutMs = 20000);

} // namespace BrowserTestUtil
