#include "ChildProcess.h"
#include "ClipboardWatchChoice.h"
#include "CoreApp.h"
#include "DataControlClipboard.h"
#include "DesktopIdentity.h"
#include "EarlyStart.h"
#include "SettingsStore.h"
#include "SingleApplication.h"
#include "SkinStyleSheet.h"
#include "TerminationWatcher.h"
#include "Timing.h"
#include "WebSideArguments.h"
#include "WebSideListener.h"
#include "WebSideProcess.h"

#include <QFileInfo>
#include <QIcon>

#include <memory>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString kInstanceKey = QStringLiteral(REBATO_INSTANCE_KEY);
// How long the core waits for the early web side's main window before it
// sets itself up all the same (a cold start of the web engine).
constexpr int kWindowFirstMs = 1500;

// "rebato-web" beside this program, found before the application object
// exists.
QString webSideProgram()
{
    QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (self.isEmpty())
        return QString();
    return QFileInfo(self).absolutePath() + QStringLiteral("/rebato-web");
}

// What the launcher ("rebato") started before this program: the web side
// showing the main window and the socket it connects to.
struct EarlyStart
{
    int listeningSocket = -1;
    qint64 webSide = -1;
    int startLock = -1; // held until this program holds the instance lock
    QString socketPath;
};

EarlyStart earlyStartFromLauncher()
{
    const QByteArray value = qgetenv(REBATO_EARLY_START_VARIABLE);
    // Not for the children.
    qunsetenv(REBATO_EARLY_START_VARIABLE);
    // "<socket> <pid> <lock> <path>"; the path may hold spaces.
    const QList<QByteArray> fields = value.split(' ');
    if (fields.size() < 4)
        return {};
    EarlyStart early;
    early.listeningSocket = fields.at(0).toInt();
    early.webSide = fields.at(1).toLongLong();
    early.startLock = fields.at(2).toInt();
    const qsizetype pathAt = fields.at(0).size() + fields.at(1).size() + fields.at(2).size() + 3;
    early.socketPath = QFile::decodeName(value.mid(pathAt));
    return early;
}

} // namespace

// The client's core: the tray, the clipboard and the login state. The
// service's pages are shown by "rebato-web" beside this program, started
// when one of its windows must show and ended when none has been shown
// for a while.
int main(int argc, char *argv[])
{
    Timing::mark("core started");
    // Logout or Ctrl-C during the start still ends the client cleanly.
    TerminationWatcher::catchSignalsNow();

    // On Wayland the compositor decides who hears of copies: this must be
    // settled before Qt picks its platform.
    auto compositorClipboard = DataControlClipboard::connectToCompositor();
    const DesktopSession session =
        DesktopSession::fromEnvironment(argc, argv, compositorClipboard != nullptr);
    const QString platform = session.platformToUse();
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());

    // The main window is the web side's: unless an instance already runs,
    // it starts first thing and shows the window by itself while the core
    // sets itself up (nobody is logged in yet). The launcher may have
    // started it already; else it starts here, inheriting the platform
    // chosen above; one the user named on the command line is passed on.
    const QString program = webSideProgram();
    const EarlyStart launched = earlyStartFromLauncher();
    const auto webSideServer =
        launched.webSide > 0
            ? std::make_unique<WebSideListener>(launched.socketPath, launched.listeningSocket)
            : std::make_unique<WebSideListener>(WebSideProcess::newServerName());
    const QStringList earlyPlatform =
        session.chosenPlatform.isEmpty() || !platform.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("-platform"), session.chosenPlatform};
    const QStringList showMainWindow{WebSideArguments::kShowMainWindow};
    qint64 earlyWebSide = launched.webSide;
    // Only the start that becomes the instance shows the window early: of
    // two at once (a double click on the launcher) the other hands over.
    std::unique_ptr<QLockFile> instanceLock = SingleApplication::lockIfFirst(kInstanceKey);
#ifdef Q_OS_UNIX
    // Holding the instance lock, this start lets the next one decide.
    if (launched.startLock >= 0)
        ::close(launched.startLock);
#endif
    if (!program.isEmpty() && instanceLock && earlyWebSide <= 0) {
        earlyWebSide =
            ChildProcess::spawn(program,
                                earlyPlatform + showMainWindow
                                    + WebSideProcess::connectArguments(webSideServer->path()),
                                nullptr);
        Timing::mark("web side spawned");
    }
    // It connects right after it showed the main window: until then the
    // processor is the window's.
    if (instanceLock && earlyWebSide > 0)
        webSideServer->waitForConnection(kWindowFirstMs, earlyWebSide);

    DesktopIdentity identity(argc, argv);
    SingleApplication app(identity.argc(), identity.argv(), kInstanceKey);
    const SingleApplication::HandOver handOver =
        app.handOver(QStringLiteral("message from other instance."), std::move(instanceLock));
    if (handOver != SingleApplication::HandOver::FirstInstance) {
        ChildProcess unneeded;
        if (unneeded.adopt(earlyWebSide)) {
            unneeded.terminate();
            unneeded.waitForFinished(5000);
        }
        return handOver == SingleApplication::HandOver::Delivered ? 0 : 1;
    }

    // Later web sides show their windows on the platform Qt chose here.
    WebSideProcess webSide(
        program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/rebato-web")
                          : program,
        {QStringLiteral("-platform"), QGuiApplication::platformName()}, *webSideServer);
    if (!webSide.adopt(earlyWebSide, showMainWindow))
        webSide.start(showMainWindow);
    webSide.setIdleExitSeconds(SettingsStore::instance()->webIdleExitSeconds());

    // A tray program: closing its last window does not end it.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/res/windowIcon.png")));
    app.setStyleSheet(loadSkinStyleSheet(QCoreApplication::applicationDirPath()));

    logClipboardWatch(
        settledClipboardWatch(session.clipboardWatch(), QGuiApplication::platformName()));

    auto core = std::make_unique<CoreApp>(&webSide);
    if (compositorClipboard) {
        core->watchCompositorClipboard(compositorClipboard.get());
        compositorClipboard->start();
    }
    // A second start shows the main window; one during the end waits and
    // becomes the next instance.
    QObject::connect(&app, &SingleApplication::messageAvailable, core.get(),
                     &CoreApp::showMainWindow);
    QObject::connect(core.get(), &CoreApp::quitting, &app,
                     &SingleApplication::stopAcceptingInstances);
    // Logout, shutdown or Ctrl-C: quit as the menu's "quit" does, without
    // the close question.
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, core.get(),
                     &CoreApp::quit);
    const int exitCode = app.exec();
    webSide.stop();
    core.reset();
    compositorClipboard.reset();
    return exitCode;
}
