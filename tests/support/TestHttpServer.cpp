/*
 * Each request goes through respond(), which records it and looks its path up in the table that
 * setRoute() fills, with a 404 for unknown paths; a later route replaces an earlier one for the
 * same path.
 */
#include "TestHttpServer.h"

TestHttpServer::TestHttpServer(quint16 port)
    : HttpServer([this](const HttpRequest &request) { return respond(request); })
{
    listen(port);
}

void TestHttpServer::setRoute(const QString &path, const HttpResponse &response)
{
    m_routes.insert(path, response);
}

HttpResponse TestHttpServer::respond(const HttpRequest &request)
{
    m_requests.append(request);
    return m_routes.value(request.path(), HttpResponse::notFound());
}
