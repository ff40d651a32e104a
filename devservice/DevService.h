#pragma once

#include "AccountStore.h"
#include "HttpServer.h"

#include <QHash>
#include <QObject>

// The reference implementation of the rebate service's HTTP interface and
// pages, for demonstrations and tests. Listens on 127.0.0.1 only.
class DevService : public QObject
{
    Q_OBJECT

public:
    // Faults of a misbehaving service, on the login, message and update
    // requests (the pages stay as they are).
    enum class Fault
    {
        None,
        Slow,    // answers after 15 s
        Garbage, // answers non-JSON or cut-off JSON, by turns
        Drop,    // closes the connection without an answer
        Huge,    // answers tens of megabytes
        Deep,    // answers JSON nested 100000 levels deep
    };
    static bool parseFault(const QString &name, Fault &fault);

    struct Options
    {
        QString dataDir;       // where registered accounts are kept; none: memory only
        bool upToDate = false; // the update request finds no newer version
        // A Debian package (.deb) that the update request offers instead of
        // the Windows installer, served under its own file name.
        QString package;
        Fault fault = Fault::None;
    };

    explicit DevService(const Options &options, QObject *parent = nullptr);

    // Serves https with these PEM files; before listen().
    bool useTls(const QString &certificateFile, const QString &keyFile, QString *error);
    bool listen(quint16 port);
    quint16 port() const { return m_server->port(); }
    QString hostAndPort() const { return m_server->hostAndPort(); }
    QString url(const QString &pathAndQuery) const { return m_server->url(pathAndQuery); }

signals:
    // One line per answered request: method, path and query, status.
    void requestLogged(const QString &line);

private:
    using Handler = HttpResponse (DevService::*)(const HttpRequest &);

    HttpResponse handle(const HttpRequest &request);
    HttpResponse faultyAnswer();
    // scheme://host:port as the client addressed the service.
    QString baseUrl(const HttpRequest &request) const;
    const Account *accountOf(const HttpRequest &request) const;

    HttpResponse login(const HttpRequest &request);
    HttpResponse userMessages(const HttpRequest &request);
    HttpResponse updateInfo(const HttpRequest &request);
    HttpResponse installerRedirect(const HttpRequest &request);
    HttpResponse installer(const HttpRequest &request);
    HttpResponse package(const HttpRequest &request);
    HttpResponse statistics(const HttpRequest &request);
    HttpResponse tabPage(const HttpRequest &request);
    HttpResponse itemPage(const HttpRequest &request);
    HttpResponse searchPage(const HttpRequest &request);
    HttpResponse registerPage(const HttpRequest &request);
    HttpResponse registerAccount(const HttpRequest &request);
    HttpResponse userCentre(const HttpRequest &request);
    HttpResponse bindAlipay(const HttpRequest &request);
    HttpResponse providerPage(const HttpRequest &request);
    HttpResponse providerAuthorize(const HttpRequest &request);
    HttpResponse providerFinish(const HttpRequest &request);
    HttpResponse simplePage(const HttpRequest &request);
    HttpResponse staticFile(const HttpRequest &request);

    HttpServer *m_server;
    AccountStore m_accounts;
    bool m_upToDate;
    QString m_package;
    Fault m_fault;
    int m_faultyAnswers = 0;
    QHash<QString, int> m_polls;       // token -> message polls so far
    QHash<QString, QString> m_tickets; // provider login ticket -> user name
    QHash<QString, Handler> m_routes;
};
