// Sets "CloseMode" to the value given and quits the application in the same
// turn of the event loop, as the close question does before quitting.

#include "SettingsStore.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int mode = app.arguments().value(1).toInt();
    QTimer::singleShot(0, &app, [mode] {
        SettingsStore::instance()->setCloseMode(mode);
        QCoreApplication::quit();
    });
    return app.exec();
}
