#include "BrowserProfile.h"
#include "ClipboardWatchChoice.h"
#include "DataControlClipboard.h"
#include "MainWindow.h"
#include "SingleApplication.h"
#include "SkinStyleSheet.h"
#include "TerminationWatcher.h"

#include <QIcon>
#include <QPointer>

#include <memory>

namespace {

// Browser pages must be gone before their profile, and the profile before
// the application object.
void destroyWindows(std::unique_ptr<MainWindow> mainWindow)
{
    mainWindow.reset();
    QList<QPointer<QWidget>> others;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->parentWidget())
            others.append(widget);
    }
    for (const QPointer<QWidget> &widget : std::as_const(others))
        delete widget.data();
    BrowserProfile::release();
}

} // namespace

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

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication app(argc, argv, QStringLiteral("fvyz mlfztu yww montpz"));
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("message from other instance."));
        return 0;
    }

    // A tray program: closing its last window does not end it.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/res/windowIcon.png")));
    app.setStyleSheet(loadSkinStyleSheet(QCoreApplication::applicationDirPath()));

    logClipboardWatch(
        settledClipboardWatch(session.clipboardWatch(), QGuiApplication::platformName()));
    auto mainWindow = std::make_unique<MainWindow>();
    if (compositorClipboard) {
        mainWindow->watchCompositorClipboard(compositorClipboard.get());
        compositorClipboard->start();
    }
    QObject::connect(&app, &SingleApplication::messageAvailable, mainWindow.get(),
                     &MainWindow::receiveMessage);
    // Logout, shutdown or Ctrl-C: quit as the menu's "quit" does, without
    // the close question.
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, mainWindow.get(),
                     &MainWindow::st_quitApp);
    mainWindow->show();
    const int exitCode = app.exec();
    destroyWindows(std::move(mainWindow));
    compositorClipboard.reset();
    return exitCode;
}
