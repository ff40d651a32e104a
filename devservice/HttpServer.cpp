/*
 * Serves one GET request per connection. onNewConnection hooks each accepted socket to
 * onReadyRead, which buffers bytes until the blank line that ends the head, parses it and passes
 * the request to the handler. The handler's response picks the path: silence, an abort, an answer
 * at once or one after a timer. answer writes the head, then writeChunks sends the body, in timed
 * pieces if asked, and closes the connection. useTls replaces the listening server with a TLS one,
 * so it must come before listen().
 */
#include "HttpServer.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Requests are small GETs; anything longer is a broken client.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// Unknown codes get "Status", so the status line still has three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Only the request line must be well formed; header lines without a colon, or starting with one,
// are skipped, and a repeated header name keeps its last value because insert replaces.
bool parseRequest(const QByteArray &head, HttpRequest &request)
{
    const QList<QByteArray> lines = head.split('\n');
    // trimmed() drops the trailing '\r'; a doubled space yields an empty part, so "GET  /
    // HTTP/1.1" has four parts and fails.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.url = QUrl::fromEncoded(request.target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(),
                                   line.mid(colon + 1).trimmed());
    }
    return true;
}

} // namespace

HttpResponse HttpResponse::text(const QByteArray &body, const QByteArray &contentType)
{
    HttpResponse response;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

// No body, so the answer carries Content-Length: 0.
HttpResponse HttpResponse::redirect(const QByteArray &location, int status)
{
    HttpResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    return response;
}

HttpResponse HttpResponse::notFound()
{
    HttpResponse response = text("Not Found", "text/plain");
    response.status = 404;
    return response;
}

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

// With a null error only false is returned. The key is tried as RSA, then as EC. Clients are asked
// for no certificate.
bool HttpServer::useTls(const QString &certificateFile, const QString &keyFile, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile);
    if (chain.isEmpty())
        return fail(QStringLiteral("no PEM certificate in %1").arg(certificateFile));
    QFile keyData(keyFile);
    if (!keyData.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(keyFile, keyData.errorString()));
    const QByteArray pem = keyData.readAll();
    QSslKey key(pem, QSsl::Rsa);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec);
    if (key.isNull())
        return fail(QStringLiteral("no RSA or EC private key in %1").arg(keyFile));

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    // The plain server and its signal connection go with the delete, so the TLS server is
    // connected anew. It is not listening until listen() is called.
    delete m_server;
    m_server = server;
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::onNewConnection);
    m_tls = true;
    return true;
}

QString HttpServer::scheme() const
{
    return m_tls ? QStringLiteral("https") : QStringLiteral("http");
}

// Binds to loopback only; with port 0, port() afterwards reports the port that was chosen.
bool HttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString HttpServer::url(const QString &pathAndQuery) const
{
    return scheme() + QStringLiteral("://") + hostAndPort() + pathAndQuery;
}

void HttpServer::onNewConnection()
{
    // Takes every pending connection per signal; each socket deletes itself once disconnected.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::onReadyRead(QTcpSocket *socket)
{
    // Each connection is answered once; later bytes are read and thrown away.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // The head builds up across reads in the "head" property. A "\r\n" at the end of one read and
    // another at the start of the next only match once joined.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // More than 64 KiB without an end of head aborts with no answer.
        if (head.size() > kMaxHeaderBytes)
            socket->abort();
        else
            socket->setProperty("head", head);
        return;
    }
    // Marked before the handler runs, so data arriving during a delay is ignored.
    socket->setProperty("answered", true);
    socket->setProperty("head", QVariant());

    HttpRequest request;
    // The head excludes the terminator; any bytes after it are never read as a body.
    if (!parseRequest(head.left(end), request)) {
        HttpResponse bad = HttpResponse::text("Bad Request", "text/plain");
        bad.status = 400;
        answer(socket, request, bad);
        return;
    }
    const HttpResponse response = m_handler(request);
    // The socket stays open and nothing is emitted until the client disconnects.
    if (response.neverAnswer)
        return;
    if (response.dropConnection) {
        // Dropped requests are reported with status 0.
        emit requestAnswered(request, 0);
        socket->abort();
        return;
    }
    if (response.delayMs <= 0) {
        answer(socket, request, response);
        return;
    }
    // The client may disconnect during the delay and deleteLater removes the socket; the QPointer
    // then turns null and the timer does nothing.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(response.delayMs, this, [this, guarded, request, response] {
        if (guarded)
            answer(guarded, request, response);
    });
}

void HttpServer::answer(QTcpSocket *socket, const HttpRequest &request,
                        const HttpResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                      + reasonPhrase(response.status) + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Connection: close matches the one-request-per-connection rule.
    head += "Connection: close\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    // Emitted once the head is written, before any of the body.
    emit requestAnswered(request, response.status);
    writeChunks(socket, response, 0);
}

void HttpServer::writeChunks(QTcpSocket *socket, const HttpResponse &response, qsizetype offset)
{
    // Body of 10 bytes, chunkSize 4: pieces 0–3, 4–7 and 8–9, with chunkIntervalMs between them.
    // An empty body writes nothing and closes at once.
    const qsizetype size = response.chunkSize > 0 ? response.chunkSize : response.body.size();
    socket->write(response.body.mid(offset, size));
    offset += size;
    if (offset >= response.body.size()) {
        // disconnectFromHost closes only after the pending bytes have been written.
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(response.chunkIntervalMs, this, [this, guarded, response, offset] {
        if (guarded)
            writeChunks(guarded, response, offset);
    });
}
