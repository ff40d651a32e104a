#include "WebEngineProcess.h"

#include "BrowserLog.h"

#include <QByteArrayList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Adds a Chromium switch to those the user may have set, unless present.
void addChromiumSwitch(const QByteArray &name)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QByteArray &flag : flags.split(' ')) {
        if (flag == name || flag.startsWith(name + '='))
            return;
    }
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + name);
}

} // namespace

void prepareWebEngineProcess()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qCDebug(lcBrowser) << "Running as root: the Chromium sandbox is switched off";
    }
#endif
    // Every page the client shows comes from the one service: its tabs,
    // popups and dialogs share one renderer process instead of one each,
    // which saves about a tenth of the client's memory.
    addChromiumSwitch("--process-per-site");
}
