#include "WebEngineProcess.h"

#include "BrowserLog.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void prepareWebEngineProcess()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qCDebug(lcBrowser) << "Running as root: the Chromium sandbox is switched off";
    }
#endif
}
