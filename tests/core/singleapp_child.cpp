// A process with the one-instance guard, driven by tst_singleapplication:
//   singleapp_child <key> [message]
// Prints "first" or "later". A first instance then prints every message it
// receives as "message:<hex of the UTF-8 text>" and runs until its standard
// input closes, then quits normally; a later one sends the message and prints
// "sent" or "not sent".

#include "SingleApplication.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    SingleApplication app(argc, argv, QString::fromLocal8Bit(argv[1]));
    if (app.isRunning()) {
        std::printf("later\n");
        const bool sent = app.sendMessage(QString::fromUtf8(argc > 2 ? argv[2] : ""));
        std::printf(sent ? "sent\n" : "not sent\n");
        return 0;
    }
    std::printf("first\n");
    std::fflush(stdout);
    QObject::connect(&app, &SingleApplication::messageAvailable, [](const QString &message) {
        std::printf("message:%s\n", message.toUtf8().toHex().constData());
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
