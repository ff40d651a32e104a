#include "BrowserProfile.h"
#include "CoreConnection.h"
#include "DesktopIdentity.h"
#include "SkinStyleSheet.h"
#include "TerminationWatcher.h"
#include "Timing.h"
#include "WebApp.h"
#include "WebSideArguments.h"
#include "WindowWatch.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// Browser pages must be gone before their profile, and the profile before
// the application object.
void destroyWindows(std::unique_ptr<WebApp> web)
{
    web.reset();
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

// The client's windows with the service's pages, started by the core
// ("rebato") with "--core NAME": the name of the core's private server.
int main(int argc, char *argv[])
{
    Timing::mark("web side started");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    DesktopIdentity identity(argc, argv);
    QApplication app(identity.argc(), identity.argv());
    const QString coreServer = WebSideArguments::coreServer(app.arguments());
    if (coreServer.isEmpty()) {
        std::fputs("rebato-web shows the pages of rebato; start rebato instead.\n", stderr);
        return 2;
    }
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/res/windowIcon.png")));
    app.setStyleSheet(loadSkinStyleSheet(QCoreApplication::applicationDirPath()));

    // At the client's start the main window shows first, while the core
    // may still be setting itself up; the connection follows. Nothing is
    // sent to the core before the hello.
    CoreConnection core;
    Timing::mark("web application made");
    auto web = std::make_unique<WebApp>(&core);
    if (app.arguments().contains(WebSideArguments::kShowMainWindow))
        web->showMainWindow();
    if (!core.connectTo(coreServer)) {
        destroyWindows(std::move(web));
        return 1;
    }
    WindowWatch windowWatch(&core);
    // The core ends this side with "quit"; a signal ends it cleanly too,
    // without asking the windows.
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &app,
                     [] { QCoreApplication::exit(0); });
    const int exitCode = app.exec();
    destroyWindows(std::move(web));
    return exitCode;
}
