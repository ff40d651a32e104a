#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

struct HttpRequest
{
    QByteArray method;
    QByteArray target;                     // path and query exactly as sent
    QUrl url;                              // target parsed
    QHash<QByteArray, QByteArray> headers; // names in lower case

    QString path() const { return url.path(); }
    QString queryValue(const QString &key) const
    {
        return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
    }
};

struct HttpResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;             // wait this long before answering
    bool neverAnswer = false;    // accept the request and keep silent
    bool dropConnection = false; // close the connection without an answer
    // Send the body in pieces of this many bytes, one per interval (0: at once).
    qsizetype chunkSize = 0;
    int chunkIntervalMs = 0;

    static HttpResponse text(const QByteArray &body, const QByteArray &contentType);
    static HttpResponse redirect(const QByteArray &location, int status = 302);
    static HttpResponse notFound();
};

// A small HTTP/1.1 server on 127.0.0.1 for GET requests: one request per
// connection, answered by a handler; over TLS when given a certificate.
// Used by the tests and the development service.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);
    ~HttpServer() override;

    // Serves https with the certificate (chain) and private key of these PEM
    // files; call before listen(). False, with the reason, when they cannot
    // be read.
    bool useTls(const QString &certificateFile, const QString &keyFile, QString *error = nullptr);
    // "https" after useTls(), else "http".
    QString scheme() const;

    // Port 0 picks a free port.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "127.0.0.1:port"
    QString hostAndPort() const;
    // scheme://127.0.0.1:port + pathAndQuery
    QString url(const QString &pathAndQuery) const;

signals:
    void requestAnswered(const HttpRequest &request, int status);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const HttpRequest &request, const HttpResponse &response);
    void writeChunks(QTcpSocket *socket, const HttpResponse &response, qsizetype offset);

    Handler m_handler;
    QTcpServer *m_server;
    bool m_tls = false;
};
