#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates made for one test run by the openssl program: an authority,
// a server certificate for 127.0.0.1 signed by it, and a self-signed
// stranger for 127.0.0.1 that nobody trusts. The authority can be trusted
// by Qt's network access and by Qt WebEngine (an NSS database in the
// profile's home, where Chromium looks), as a user's system would.
class TestCertificates
{
public:
    // False, with error(), when openssl fails.
    bool make();
    QString error() const { return m_error; }

    QString authority() const { return path("authority.pem"); }
    QString serverCertificate() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString strangerCertificate() const { return path("stranger.pem"); }
    QString strangerKey() const { return path("stranger.key"); }

    // Adds the authority to the application's default TLS configuration.
    void trustInQt() const;
    // Adds the authority to $HOME/.pki/nssdb (made with certutil); before
    // Qt WebEngine starts.
    bool trustInWebEngine();

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    bool run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_error;
};
