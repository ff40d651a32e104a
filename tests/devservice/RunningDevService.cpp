/*
 * Brings a DevService up for one test and points REBATO_SERVICE_HOST at it. recordRequests, called
 * in both constructors before any client request, appends every requestLogged line to m_log, which
 * requestsTo then counts.
 */
#include "RunningDevService.h"

RunningDevService::RunningDevService(const DevService::Options &options, quint16 port)
    : m_service(options)
    , m_listening(m_service.listen(port))
{
    recordRequests();
    qputenv("REBATO_SERVICE_HOST", m_service.hostAndPort().toLatin1());
}

RunningDevService::RunningDevService(const QString &certificateFile, const QString &keyFile)
    : m_service(DevService::Options())
    , m_listening(false)
{
    QString error;
    // A failed TLS setup leaves m_listening false and the service not listening, yet the host is
    // still exported below.
    if (!m_service.useTls(certificateFile, keyFile, &error))
        qWarning("TLS: %s", qPrintable(error));
    else
        m_listening = m_service.listen(0);
    recordRequests();
    qputenv("REBATO_SERVICE_HOST", m_service.url(QString()).toLatin1());
}

void RunningDevService::recordRequests()
{
    connect(&m_service, &DevService::requestLogged, this,
            [this](const QString &line) { m_log << line; });
}

int RunningDevService::requestsTo(const QString &prefix) const
{
    int count = 0;
    // Field 1 of a line like "GET /a?b 200" is "/a?b"; startsWith's bool adds 1 or 0, so prefix
    // "/a" counts it.
    for (const QString &line : m_log)
        count += line.section(QLatin1Char(' '), 1, 1).startsWith(prefix);
    return count;
}
