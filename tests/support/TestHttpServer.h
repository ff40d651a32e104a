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
    explicit TestHttpServer(QObject *parent = nullptr);

    void setRoute(const QString &path, const HttpResponse &response);
    const QList<HttpRequest> &requests() const { return m_requests; }

private:
    HttpResponse respond(const HttpRequest &request);

    QHash<QString, HttpResponse> m_routes;
    QList<HttpRequest> m_requests;
};
