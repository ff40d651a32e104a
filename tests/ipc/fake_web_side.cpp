// A web side without the web: connects to the core that started it, shows
// or hides a plain window when told ("show", "hide"), reports whether it
// is visible, and answers "ping" with "pong" and its process id.
//   fake_web_side [--garbage] --core NAME

#include "CoreConnection.h"
#include "WebSideArguments.h"
#include "WindowWatch.h"

#include <QApplication>
#include <QLocalSocket>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();

    if (arguments.contains(QStringLiteral("--garbage"))) {
        // A peer gone wrong: bytes that are no message.
        QLocalSocket socket;
        socket.connectToServer(WebSideArguments::coreServer(arguments));
        if (!socket.waitForConnected(5000))
            return 1;
        socket.write(QByteArray("\0\0\0\5hello", 9));
        socket.waitForBytesWritten(5000);
        socket.waitForDisconnected(10000);
        return app.exec(); // waits to be killed
    }

    CoreConnection core;
    if (!core.connectTo(WebSideArguments::coreServer(arguments)))
        return 1;
    QWidget window;
    window.resize(200, 100);
    QObject::connect(&core, &CoreConnection::received, &app, [&](const IpcMessage &message) {
        if (message.type == QLatin1String("show"))
            window.show();
        else if (message.type == QLatin1String("hide"))
            window.hide();
        else if (message.type == QLatin1String("ping"))
            core.send(QStringLiteral("pong"),
                      {{QStringLiteral("pid"), QCoreApplication::applicationPid()},
                       {QStringLiteral("echo"), message.fields}});
    });
    WindowWatch watch(&core);
    return app.exec();
}
