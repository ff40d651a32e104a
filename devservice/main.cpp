// rebato-devservice [--port 8765] [--data DIR] [--up-to-date] [--offer-package DEB]
//                   [--fault slow|garbage|drop|huge|deep] [--tls CERT KEY]
// The reference rebate service on 127.0.0.1, one log line per request.

#include "DevService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rebato-devservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reference implementation of the rebate service for rebato."));
    parser.addHelpOption();
    // Defaults to port 8765; the text is turned into a number only when listening.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder that keeps registered accounts."),
                                  QStringLiteral("dir"));
    const QCommandLineOption upToDate(QStringLiteral("up-to-date"),
                                      QStringLiteral("Report no newer client version."));
    // Defaults to "none"; the text is checked by DevService::parseFault after parsing, and an
    // unknown name ends the program with code 2.
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave on the login, message and update requests: slow (answer after "
                       "15 s), garbage (non-JSON or cut-off JSON), drop (close the connection), "
                       "huge (tens of MB), deep (JSON nested 100000 levels)."),
        QStringLiteral("fault"), QStringLiteral("none"));
    // The option itself takes only the certificate; the key file arrives as the single positional
    // argument.
    const QCommandLineOption tls(
        QStringLiteral("tls"),
        QStringLiteral("Serve https with the certificate in the PEM file <cert> and the private "
                       "key in the PEM file given after it: --tls CERT KEY."),
        QStringLiteral("cert"));
    const QCommandLineOption package(
        QStringLiteral("offer-package"),
        QStringLiteral("Offer this Debian package (.deb) as the newer version, instead of the "
                       "Windows installer."),
        QStringLiteral("deb"));
    parser.addOptions({port, data, upToDate, fault, tls, package});
    parser.addPositionalArgument(QStringLiteral("key"),
                                 QStringLiteral("With --tls: the private key's PEM file."),
                                 QStringLiteral("[KEY]"));
    parser.process(app);
    const QStringList rest = parser.positionalArguments();
    // With --tls exactly one positional argument, the key, is allowed, and without it none. "--tls
    // c.pem k.pem" gives rest [k.pem], while any stray argument without --tls fails with code 2.
    if (rest.size() != (parser.isSet(tls) ? 1 : 0)) {
        std::fprintf(stderr, "rebato-devservice: --tls takes a certificate and a key file; "
                             "nothing else stands alone\n");
        return 2;
    }

    DevService::Options options;
    options.dataDir = parser.value(data);
    options.upToDate = parser.isSet(upToDate);
    options.package = parser.value(package);
    // Checked before the service is built, so an unreadable package stops the start with code 2
    // before anything listens.
    if (!options.package.isEmpty() && !QFileInfo(options.package).isReadable()) {
        std::fprintf(stderr, "rebato-devservice: cannot read %s\n", qPrintable(options.package));
        return 2;
    }
    if (!DevService::parseFault(parser.value(fault), options.fault)) {
        std::fprintf(stderr, "rebato-devservice: unknown fault %s\n",
                     qPrintable(parser.value(fault)));
        return 2;
    }
    DevService service(options);
    // Connected before listening, so the line for every request reaches stdout. The flush pushes
    // each line out at once even when stdout is a pipe and therefore buffered.
    QObject::connect(&service, &DevService::requestLogged, [](const QString &line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    });
    QString tlsError;
    // rest.first() exists here because the check above required exactly one positional argument
    // with --tls. On failure the message useTls leaves in tlsError is printed and the exit code is
    // 2.
    if (parser.isSet(tls) && !service.useTls(parser.value(tls), rest.first(), &tlsError)) {
        std::fprintf(stderr, "rebato-devservice: %s\n", qPrintable(tlsError));
        return 2;
    }
    // Argument errors exit with 2, a failed listen with 1.
    if (!service.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "rebato-devservice: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(port)));
        return 1;
    }
    // Printed only after listening succeeded and flushed at once, so whoever reads stdout can wait
    // for this line before sending requests.
    std::printf("rebato-devservice listening on %s\n",
                service.url(QStringLiteral("/")).toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
