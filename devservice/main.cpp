// rebato-devservice [--port 8765] [--data DIR] [--up-to-date]
//                   [--fault slow|garbage|drop|huge|deep]
// The reference rebate service on 127.0.0.1, one log line per request.

#include "DevService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rebato-devservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reference implementation of the rebate service for rebato."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder that keeps registered accounts."),
                                  QStringLiteral("dir"));
    const QCommandLineOption upToDate(QStringLiteral("up-to-date"),
                                      QStringLiteral("Report no newer client version."));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave on the login, message and update requests: slow (answer after "
                       "15 s), garbage (non-JSON or cut-off JSON), drop (close the connection), "
                       "huge (tens of MB), deep (JSON nested 100000 levels)."),
        QStringLiteral("fault"), QStringLiteral("none"));
    parser.addOptions({port, data, upToDate, fault});
    parser.process(app);

    DevService::Options options;
    options.dataDir = parser.value(data);
    options.upToDate = parser.isSet(upToDate);
    if (!DevService::parseFault(parser.value(fault), options.fault)) {
        std::fprintf(stderr, "rebato-devservice: unknown fault %s\n",
                     qPrintable(parser.value(fault)));
        return 2;
    }
    DevService service(options);
    QObject::connect(&service, &DevService::requestLogged, [](const QString &line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    });
    if (!service.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "rebato-devservice: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("rebato-devservice listening on http://%s/\n",
                service.hostAndPort().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
