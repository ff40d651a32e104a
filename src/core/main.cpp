#include "ClipboardWatchChoice.h"
#include "CoreApp.h"
#include "DataControlClipboard.h"
#include "SettingsStore.h"
#include "SingleApplication.h"
#include "SkinStyleSheet.h"
#include "TerminationWatcher.h"
#include "WebSideArguments.h"
#include "WebSideProcess.h"

#include <QIcon>

#include <memory>

// The client's core: the tray, the clipboard and the login state. The
// service's pages are shown by "rebato-web" beside this program, started
// when one of its windows must show and ended when none has been shown
// for a while.
int main(int argc, char *argv[])
{
    // On Wayland the compositor decides who hears of copies: this must be
    // settled before Qt picks its platform.
    auto compositorClipboard = DataControlClipboard::connectToCompositor();
    const DesktopSession session =
        DesktopSession::fromEnvironment(argc, argv, compositorClipboard != nullptr);
    const QString platform = session.platformToUse();
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());

    SingleApplication app(argc, argv, QStringLiteral("fvyz mlfztu yww montpz"));
    switch (app.handOver(QStringLiteral("message from other instance."))) {
    case SingleApplication::HandOver::Delivered: return 0;
    case SingleApplication::HandOver::NoAnswer: return 1;
    case SingleApplication::HandOver::FirstInstance: break;
    }

    // The main window is the web side's: it starts first and shows the
    // window by itself, while the core sets itself up (nobody is logged in
    // yet). It shows its windows on the platform Qt chose here.
    WebSideProcess webSide(QCoreApplication::applicationDirPath() + QStringLiteral("/rebato-web"),
                           {QStringLiteral("-platform"), QGuiApplication::platformName()});
    webSide.start({QString(WebSideArguments::kShowMainWindow)});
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
