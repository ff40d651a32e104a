#include "SingleApplication.h"
#include "SkinStyleSheet.h"

int main(int argc, char *argv[])
{
    SingleApplication app(argc, argv, QStringLiteral("fvyz mlfztu yww montpz"));
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("message from other instance."));
        return 0;
    }

    app.setStyleSheet(loadSkinStyleSheet(QCoreApplication::applicationDirPath()));

    // The main window is created here, connected to messageAvailable() and
    // shown, once it exists.
    return app.exec();
}
