#include "WebService.h"

#include "ServiceHost.h"
#include "ServiceLog.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// Bodies of the JSON replies go to the debug output, cut to this length.
constexpr qsizetype kLoggedBodyLength = 512;
const char *const kRequestIdProperty = "RequestId";
} // namespace

qint64 WebService::maxReplyBytes(RequestType type)
{
    switch (type) {
    case DownloadFile: return -1;
    case Picture: return 16 * 1024 * 1024;
    default: return 4 * 1024 * 1024; // JSON replies are a few kilobytes
    }
}

bool WebService::isConnectionFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    // A certificate that is not trusted: as good as no service, and never
    // a reason to try plain http instead.
    case QNetworkReply::SslHandshakeFailedError: return true;
    default: return false;
    }
}

WebService *WebService::instance()
{
    static WebService *service = new WebService;
    return service;
}

WebService::WebService(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // Redirections are reported to the caller (downloads) instead of being
    // followed.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(m_manager, &QNetworkAccessManager::finished, this, &WebService::st_replyFinished);
}

uint WebService::getPicture(const QUrl &url)
{
    return sendRequest(QNetworkRequest(url), Picture);
}

uint WebService::getUserInfo(const QString &username, const QString &password)
{
    return sendRequest(QNetworkRequest(ServiceUrl::login(username, password)), UserInfo);
}

uint WebService::getUpdateInfo(const QString &version)
{
    return sendRequest(QNetworkRequest(ServiceUrl::updateInfo(version)), UpdateInfo);
}

uint WebService::downloadFile(const QString &url)
{
    return sendRequest(QNetworkRequest(QUrl(url, QUrl::TolerantMode)), DownloadFile);
}

uint WebService::getMessageInfo(const QString &userid, const QString &username,
                                const QString &token)
{
    return sendRequest(QNetworkRequest(ServiceUrl::messageInfo(userid, username, token)),
                       MessageInfo);
}

uint WebService::visitUrl(const QString &url)
{
    return sendRequest(QNetworkRequest(QUrl(url, QUrl::TolerantMode)), Visit);
}

uint WebService::sendRequest(const QNetworkRequest &request, RequestType type)
{
    // A running counter: identifiers never repeat within the process, and 0
    // is never handed out, so callers may use it for "no request".
    if (++m_lastId == 0)
        ++m_lastId;
    const uint id = m_lastId;

    // The query may hold a password: only the address without it is logged.
    qCDebug(lcService) << "GET" << type << id << request.url().toString(QUrl::RemoveQuery);
    QNetworkReply *reply = m_manager->get(request);
    m_replyIds.insert(reply, id);

    QTimer *timer = nullptr;
    if (type != DownloadFile) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setProperty(kRequestIdProperty, id);
        connect(timer, &QTimer::timeout, this, &WebService::st_overTimer);
        timer->start(m_timeoutMs);
    }
    m_pending.insert(id, PendingRequest{type, reply, timer});

    connect(reply, &QNetworkReply::downloadProgress, this, &WebService::st_downloadProgress);
    if (maxReplyBytes(type) >= 0)
        connect(reply, &QNetworkReply::readyRead, this, &WebService::st_readyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &WebService::slotError);
    connect(reply, &QNetworkReply::sslErrors, this, &WebService::slotSslErrors);
    return id;
}

void WebService::st_overTimer()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    if (!timer)
        return;
    timer->deleteLater();
    const uint id = timer->property(kRequestIdProperty).toUInt();
    const auto pending = m_pending.constFind(id);
    if (pending == m_pending.constEnd())
        return;

    // The entry goes before the signal: a receiver that runs a nested event
    // loop must not see the late completion as a second result.
    const PendingRequest request = *pending;
    m_pending.erase(pending);
    qCDebug(lcService) << "Request" << id << "timed out";
    emit requestUnreachable(id);
    emitFailure(id, request.type);
    // The late reply is of no use to anyone; stop it so that a service that
    // never answers holds no connection. Its completion finds no entry.
    if (request.reply)
        request.reply->abort();
}

void WebService::st_replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const auto known = m_replyIds.constFind(reply);
    if (known == m_replyIds.constEnd())
        return;
    const uint id = *known;
    m_replyIds.erase(known);

    const auto pending = m_pending.constFind(id);
    if (pending == m_pending.constEnd())
        return; // timed out: its one signal has been emitted
    const PendingRequest request = *pending;
    m_pending.erase(pending);
    if (request.timer)
        request.timer->deleteLater();

    // The result goes out once this handler has returned: a receiver may
    // run an event loop of its own (a message box), in which the reply,
    // still in use by the network code that called this handler, would be
    // deleted.
    const RequestType type = request.type;
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcService) << "Request" << id << "failed:" << reply->errorString();
        const bool unreachable = isConnectionFailure(reply->error());
        QMetaObject::invokeMethod(
            this,
            [this, id, type, unreachable] {
                if (unreachable)
                    emit requestUnreachable(id);
                emitFailure(id, type);
            },
            Qt::QueuedConnection);
        return;
    }
    const QByteArray body = reply->readAll();
    if (type != DownloadFile && type != Picture)
        qCDebug(lcService) << "Reply" << id << body.left(kLoggedBodyLength);
    // A relative Location is resolved against the address that sent it.
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QUrl redirection =
        target.isValid() && !target.isEmpty() ? reply->url().resolved(target) : QUrl();
    QMetaObject::invokeMethod(
        this, [this, id, type, body, redirection] { emitSuccess(id, type, body, redirection); },
        Qt::QueuedConnection);
}

void WebService::emitSuccess(uint id, RequestType type, const QByteArray &body,
                             const QUrl &redirection)
{
    switch (type) {
    case Picture: {
        QPixmap pixmap;
        pixmap.loadFromData(body);
        emit getPictureFinished(id, true, pixmap);
        break;
    }
    case UserInfo: emit getUserInfoFinished(id, true, body); break;
    case UpdateInfo: emit getUpdateInfoFinished(id, true, body); break;
    case DownloadFile:
        if (body.isEmpty() && !redirection.isEmpty())
            emit sl_redirectionTarget(id, redirection.toString());
        else
            emit downloadFileFinished(id, true, body);
        break;
    case MessageInfo: emit sl_getMessageInfoFinished(id, true, body); break;
    case Visit: break;
    }
}

void WebService::emitFailure(uint id, RequestType type)
{
    switch (type) {
    case Picture: emit getPictureFinished(id, false, QPixmap()); break;
    case UserInfo: emit getUserInfoFinished(id, false, QByteArray()); break;
    case UpdateInfo: emit getUpdateInfoFinished(id, false, QByteArray()); break;
    case DownloadFile: emit downloadFileFinished(id, false, QByteArray()); break;
    case MessageInfo: emit sl_getMessageInfoFinished(id, false, QByteArray()); break;
    case Visit: break;
    }
}

// A faulty service must not make the client hold an endless reply in memory.
void WebService::st_readyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    const auto known = m_replyIds.constFind(reply);
    if (known == m_replyIds.constEnd())
        return;
    const auto pending = m_pending.constFind(*known);
    if (pending == m_pending.constEnd())
        return;
    if (reply->bytesAvailable() > maxReplyBytes(pending->type)) {
        qCDebug(lcService) << "Reply" << *known << "is too large; cut off";
        reply->abort(); // finishes as a failure
    }
}

void WebService::slotError(QNetworkReply::NetworkError code)
{
    qCDebug(lcService) << "Network error" << int(code);
}

void WebService::slotSslErrors(const QList<QSslError> &errors)
{
    qCWarning(lcService) << "The service's certificate is not trusted:" << errors;
}

void WebService::st_downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    const auto known = m_replyIds.constFind(reply);
    if (known != m_replyIds.constEnd())
        emit sl_downloadProgress(*known, bytesReceived, bytesTotal);
}
