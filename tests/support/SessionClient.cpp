/*
 * Starts the client as a separate process with a prepared settings file and environment, and
 * collects its merged output for log checks.
 */
#include "SessionClient.h"

#include <QSettings>

SessionClient::SessionClient(const QString &program, const QVariantMap &settings,
                             const QString &loggingRules)
{
    // Written before start, so the program reads these values at launch; the given settings can
    // override both defaults.
    QSettings file(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/rebato/settings.ini"),
                   QSettings::IniFormat);
    file.setValue(QStringLiteral("FirstRun"), false);
    file.setValue(QStringLiteral("AutoLogin"), false);
    for (auto value = settings.cbegin(); value != settings.cend(); ++value)
        file.setValue(value.key(), value.value());
    file.sync();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so the child uses its default platform, not one set for the test process.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    // Points the program at a local address.
    environment.insert(QStringLiteral("REBATO_SERVICE_HOST"), QStringLiteral("127.0.0.1:9"));
    m_process.setProcessEnvironment(environment);
    // Stderr is merged in, so logHas also sees warnings.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, {});
}

SessionClient::~SessionClient()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SessionClient::logHas(const char *text)
{
    // Appends new output to what was already read, so earlier lines still match.
    m_log += m_process.readAll();
    return m_log.contains(text);
}

bool SessionClient::terminate()
{
    m_process.terminate();
    // False if the program is still running after 15 s.
    return m_process.waitForFinished(15000);
}
