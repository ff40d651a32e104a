#include "RunningDevService.h"

RunningDevService::RunningDevService(const DevService::Options &options, quint16 port)
    : m_service(options)
    , m_listening(m_service.listen(port))
{
    connect(&m_service, &DevService::requestLogged, this,
            [this](const QString &line) { m_log << line; });
    qputenv("REBATO_SERVICE_HOST", m_service.hostAndPort().toLatin1());
}

int RunningDevService::requestsTo(const QString &prefix) const
{
    int count = 0;
    for (const QString &line : m_log)
        count += line.section(QLatin1Char(' '), 1, 1).startsWith(prefix);
    return count;
}
