/*
 * Builds a throwaway certificate chain with the openssl command line and installs its authority
 * where Qt and Qt WebEngine look for trusted roots. make() writes the server's extension file,
 * then runs four openssl commands in a fixed order and stops at the first one that fails. Every
 * command goes through run(), which leaves the command and its merged output in m_error on
 * failure. trustInQt() and trustInWebEngine() both read the authority file, so they only make
 * sense after make() has succeeded.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

bool TestCertificates::make()
{
    QFile extensions(path("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly)) {
        m_error = extensions.errorString();
        return false;
    }
    extensions.write("subjectAltName=IP:127.0.0.1\n"
                     "basicConstraints=CA:FALSE\n"
                     "keyUsage=digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();

    const QString openssl = QStringLiteral("openssl");
    // Shared by all three key-making calls: a fresh 2048-bit RSA key, written unencrypted (-nodes)
    // so it loads without a passphrase, valid for two days.
    const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"), QStringLiteral("-days"),
                             QStringLiteral("2")};
    // The && chain runs the steps in order and stops at the first failure, whose message stays in
    // m_error. The steps are the self-signed authority, then the server key and signing request,
    // then that request signed with the authority key and certificate from step one. Last comes
    // the stranger, self-signed with the same subject and address as the server but outside the
    // chain, so only trust tells the two apart.
    return run(openssl,
               QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                   + QStringList{QStringLiteral("-keyout"), path("authority.key"),
                                 QStringLiteral("-out"), authority(), QStringLiteral("-subj"),
                                 QStringLiteral("/CN=rebato test authority"),
                                 QStringLiteral("-addext"),
                                 QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                 QStringLiteral("-addext"),
                                 QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
           && run(openssl,
                  QStringList{QStringLiteral("req")} + newKey
                      + QStringList{QStringLiteral("-keyout"), serverKey(), QStringLiteral("-out"),
                                    path("server.csr"), QStringLiteral("-subj"),
                                    QStringLiteral("/CN=127.0.0.1")})
           && run(openssl,
                  {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                   path("server.csr"), QStringLiteral("-CA"), authority(), QStringLiteral("-CAkey"),
                   path("authority.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                   serverCertificate(), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-extfile"), path("server.ext")})
           && run(openssl, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                               + QStringList{
                                   QStringLiteral("-keyout"), strangerKey(), QStringLiteral("-out"),
                                   strangerCertificate(), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
}

void TestCertificates::trustInQt() const
{
    // Starts from the current default, so roots already in it stay and the authority is added to
    // them.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(authority()));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

bool TestCertificates::trustInWebEngine()
{
    // The NSS database goes under the HOME that the test profile set; mkpath also succeeds when
    // the folder already exists.
    const QString database = QDir::homePath() + QStringLiteral("/.pki/nssdb");
    QDir().mkpath(database);
    const QString where = QStringLiteral("sql:") + database;
    // A new database (certutil -N, empty password) is made only when cert9.db, the file of the
    // sql: format, is missing. A second call therefore reuses the existing one. If creation fails,
    // the function returns false with run()'s message.
    if (!QFile::exists(database + QStringLiteral("/cert9.db"))
        && !run(QStringLiteral("certutil"), {QStringLiteral("-N"), QStringLiteral("-d"), where,
                                             QStringLiteral("--empty-password")}))
        return false;
    // The trust flags C,, make the certificate a trusted authority for TLS servers only, with no
    // mail or code-signing trust.
    return run(QStringLiteral("certutil"),
               {QStringLiteral("-A"), QStringLiteral("-d"), where, QStringLiteral("-n"),
                QStringLiteral("rebato test authority"), QStringLiteral("-t"),
                QStringLiteral("C,,"), QStringLiteral("-i"), authority()});
}

bool TestCertificates::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels put the diagnostics that openssl and certutil write to stderr into the
    // buffer that readAll() returns for the error message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot start, runs past 30 seconds, crashes or exits nonzero counts as
    // failed. m_error then holds the full command line, then its output, then QProcess's error
    // string.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
                  + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll())
                  + process.errorString();
        return false;
    }
    return true;
}
