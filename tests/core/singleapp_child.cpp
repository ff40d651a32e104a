// A process with the one-instance guard, driven by tst_singleapplication:
//   singleapp_child <key> [message]
// Prints "first" or "later". A first instance then prints every message it
// receives as "message:<hex of the UTF-8 text>" and runs until its standard
// input closes, then stops accepting later instances, takes
// $SINGLEAPP_END_MS milliseconds (none if unset) to end and quits normally;
// a later one sends the message and prints "sent" or "not sent".

#include "SingleApplication.h"

#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    SingleApplication app(argc, argv, QString::fromLocal8Bit(argv[1]));
    const SingleApplication::HandOver handOver =
        app.handOver(QString::fromUtf8(argc > 2 ? argv[2] : ""));
    if (handOver != SingleApplication::HandOver::FirstInstance) {
        std::printf("later\n");
        std::printf(handOver == SingleApplication::HandOver::Delivered ? "sent\n" : "not sent\n");
        return 0;
    }
    std::printf("first\n");
    std::fflush(stdout);
    QObject::connect(&app, &SingleApplication::messageAvailable, [](const QString &message) {
        std::printf("message:%s\n", message.toUtf8().toHex().constData());
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input, &app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.stopAcceptingInstances();
            QThread::msleep(qEnvironmentVariableIntValue("SINGLEAPP_END_MS"));
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
