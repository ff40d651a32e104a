// A web side without the web: connects to the core that started it, shows
// or hides a plain window when told ("show", "hide"), reports whether it
// is visible, and answers "ping" with "pong" and its process id.
//   fake_web_side [--garbage | --exit-at-once | --silent | --other-version]
//                 [--connect-after-ms N] --core NAME
// Each start appends its process id to the file named by
// $FAKE_WEB_SIDE_STARTS, when set.

#include "CoreConnection.h"
#include "WebSideArguments.h"
#include "WindowWatch.h"

#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <QtEndian>

namespace {

void countStart()
{
    QFile starts(qEnvironmentVariable("FAKE_WEB_SIDE_STARTS"));
    if (!starts.fileName().isEmpty() && starts.open(QIODevice::Append))
        starts.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}

// A peer gone wrong: connects and sends `bytes` (maybe none), then waits to
// be cut off or killed.
int misbehave(const QString &server, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(5000))
        return 1;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    socket.waitForDisconnected(-1);
    return 3;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    countStart();
    const QStringList arguments = app.arguments();
    const QString server = WebSideArguments::coreServer(arguments);
    const auto option = [&arguments](const char *name) {
        return arguments.contains(QLatin1String(name));
    };

    if (option("--exit-at-once"))
        return 1;
    if (option("--garbage"))
        return misbehave(server, QByteArray("\0\0\0\5hello", 9));
    if (option("--silent"))
        return misbehave(server, QByteArray());
    if (option("--other-version")) {
        const QByteArray hello = R"({"v":99,"type":"hello","fields":{"version":99}})";
        QByteArray frame(4, '\0');
        qToBigEndian(quint32(hello.size()), frame.data());
        return misbehave(server, frame + hello);
    }
    const qsizetype delayAt = arguments.indexOf(QStringLiteral("--connect-after-ms"));
    if (delayAt > 0)
        QThread::msleep(arguments.value(delayAt + 1).toULong());

    CoreConnection core;
    if (!core.connectTo(server))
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
