#include "TestHttpServer.h"

TestHttpServer::TestHttpServer(QObject *parent)
    : HttpServer([this](const HttpRequest &request) { return respond(request); }, parent)
{
    listen();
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
