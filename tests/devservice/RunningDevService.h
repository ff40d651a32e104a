#pragma once

#include "DevService.h"

#include <QStringList>

// The reference service on a free port of 127.0.0.1 for one test, with the
// client's service host pointed at it and every answered request recorded
// as its log line ("GET /path?query status").
class RunningDevService : public QObject
{
    Q_OBJECT

public:
    // Port 0 picks a free port; a given one brings the service up at an
    // address the client already tried.
    explicit RunningDevService(const DevService::Options &options = DevService::Options(),
                               quint16 port = 0);
    // The service over https with this certificate and key; the client's
    // service host gets the scheme.
    RunningDevService(const QString &certificateFile, const QString &keyFile);

    bool isListening() const { return m_listening; }
    DevService &service() { return m_service; }
    QString hostAndPort() const { return m_service.hostAndPort(); }
    const QStringList &log() const { return m_log; }
    // Answered requests whose path and query begin with `prefix`.
    int requestsTo(const QString &prefix) const;

private:
    void recordRequests();

    DevService m_service;
    bool m_listening;
    QStringList m_log;
};
