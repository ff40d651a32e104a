#pragma once

#include "HttpServer.h"

#include <QHash>
#include <QList>

// An HttpServer that answers each path with a response set by the test
// (404 for others) and records every request it got, in order.
class TestHttpServer : public HttpServer
{
    Q_OBJECT

public:
    // Port 0 picks a free port; a given one lets a test bring a server up
    // at an address the client already tried.
    explicit TestHttpServer(quint16 port = 0);

    void setRoute(const QString &path, const HttpResponse &response);
    const QList<HttpRequest> &requests() const { return m_requests; }

private:
    HttpResponse respond(const HttpRequest &request);

    QHash<QString, HttpResponse> m_routes;
    QList<HttpRequest> m_requests;
};
