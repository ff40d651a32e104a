#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkRequest;
class QTimer;

// The one HTTP client of the program. Every request is a plain GET; its
// identifier comes first in every signal about it, and callers keep only the
// signals that carry their own identifiers. Each request ends with exactly one
// finished-signal (visitUrl() with none): at completion, or with failure when
// it did not complete within the time-out (every kind but downloads).
class WebService : public QObject
{
    Q_OBJECT

public:
    enum RequestType
    {
        Picture,
        UserInfo,
        UpdateInfo,
        DownloadFile,
        MessageInfo,
        Visit
    };
    Q_ENUM(RequestType)

    static constexpr int kDefaultTimeoutMs = 10000;

    // The most a reply of the kind may hold; a longer one is cut off and
    // fails. Downloads have no limit.
    static qint64 maxReplyBytes(RequestType type);

    static WebService *instance();

    uint getPicture(const QUrl &url);
    uint getUserInfo(const QString &username, const QString &password);
    uint getUpdateInfo(const QString &version);
    // Ends with downloadFileFinished(), or with sl_redirectionTarget() when the
    // server answers with a redirection and no body. Downloads have no time-out.
    uint downloadFile(const QString &url);
    uint getMessageInfo(const QString &userid, const QString &username, const QString &token);
    uint visitUrl(const QString &url);

    // The request reached no service: refused, host not found, connection
    // lost or timed out, as opposed to a service that answered with an error.
    static bool isConnectionFailure(QNetworkReply::NetworkError error);

    // For requests issued from now on.
    void setTimeoutInterval(int milliseconds) { m_timeoutMs = milliseconds; }

signals:
    void getPictureFinished(uint id, bool succeed, QPixmap pixmap);
    void getUserInfoFinished(uint id, bool succeed, QByteArray byteArray);
    void getUpdateInfoFinished(uint id, bool succeed, QByteArray byteArray);
    void downloadFileFinished(uint id, bool succeed, QByteArray byteArray);
    void sl_redirectionTarget(uint id, QString url);
    void sl_downloadProgress(uint id, qint64 bytesReceived, qint64 bytesTotal);
    void sl_getMessageInfoFinished(uint id, bool succeed, QByteArray byteArray);
    // Comes just before the failure of a request that reached no service.
    void requestUnreachable(uint id);

private slots:
    void st_overTimer();
    void st_replyFinished(QNetworkReply *reply);
    void slotError(QNetworkReply::NetworkError code);
    void slotSslErrors(const QList<QSslError> &errors);
    void st_downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void st_readyRead();

private:
    explicit WebService(QObject *parent = nullptr);

    struct PendingRequest
    {
        RequestType type;
        QPointer<QNetworkReply> reply; // a receiver's nested event loop may end it
        QTimer *timer;                 // null for downloads
    };

    uint sendRequest(const QNetworkRequest &request, RequestType type);
    void emitFailure(uint id, RequestType type);
    void emitSuccess(uint id, RequestType type, const QByteArray &body, const QUrl &redirection);

    QNetworkAccessManager *m_manager;
    QHash<uint, PendingRequest> m_pending;
    QHash<QNetworkReply *, uint> m_replyIds;
    uint m_lastId = 0;
    int m_timeoutMs = kDefaultTimeoutMs;
};
