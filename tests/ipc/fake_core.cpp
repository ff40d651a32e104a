// A core that starts the web side (the program given) and prints "web PID"
// once it is ready, then runs until killed: for the test that a web side
// does not outlive a core that dies.
//   fake_core WEB_PROGRAM

#include "WebSideProcess.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    WebSideProcess web(app.arguments().value(1),
                       {QStringLiteral("--idle-seconds"), QStringLiteral("0")});
    QObject::connect(&web, &WebSideProcess::ready, &app, [&web] {
        std::printf("web %lld\n", static_cast<long long>(web.processId()));
        std::fflush(stdout);
    });
    web.send(IpcMessage{QStringLiteral("show"), {}});
    return app.exec();
}
