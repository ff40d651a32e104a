/*
 * Polls the service for the logged-in user's messages and shows them as popups at a steady pace.
 * The data timer calls requestMessages, and each accepted reply appends the readable entries to
 * m_queue. On each tick the popup timer takes the head of the queue and builds a MessagePopupEx
 * for it. A "notify" head must first get its picture: the popup timer stops until
 * st_getPictureFinished stores the picture and restarts it. m_messageRequest and m_pictureRequest
 * each hold the one id its reply must match, and reset() zeroes both, so replies meant for an
 * earlier user are dropped.
 */
#include "MessageMgr.h"

#include "JsonParser.h"
#include "MessagePopupEx.h"
#include "ReplyText.h"
#include "ServiceHost.h"
#include "SkinPath.h"
#include "WebService.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcMessages, "rebato.messages")

const QLatin1String kTimeFormat("yyyy-MM-dd hh:mm");

// False for a type that has no popup: "alipay" and types we do not know.
bool readMessage(const QVariantMap &entry, UserMessage &message)
{
    // A missing key becomes an invalid QVariant, so its field is an empty string.
    const auto value = [&entry](const char *key) {
        return entry.value(QLatin1String(key)).toString();
    };
    message.type = value("type");
    if (message.type == QLatin1String("notify")) {
        message.title = value("title");
        message.summary = value("summary");
        message.url = value("url");
        message.pictureUrl = value("imageurl");
        const QString time = value("time");
        // A missing time means now. A time in any layout other than kTimeFormat gives an invalid
        // QDateTime, not the current time.
        message.time = time.isEmpty() ? QDateTime::currentDateTime()
                                      : QDateTime::fromString(time, kTimeFormat);
        return true;
    }
    if (message.type == QLatin1String("error")) {
        message.errorTitle = value("title");
        message.errorUrl = value("url");
        return true;
    }
    if (message.type == QLatin1String("news")) {
        message.newsTitle = value("title");
        message.newsUrl = value("url");
        message.summary = value("summary");
        return true;
    }
    // "alipay" entries are dropped silently, while other unknown types are logged.
    if (message.type != QLatin1String("alipay"))
        qCDebug(lcMessages) << "Message of unknown type" << message.type << "dropped";
    return false;
}

} // namespace

MessageMgr::MessageMgr(QObject *parent)
    : QObject(parent)
    , m_dataTimer(new QTimer(this))
    , m_popupTimer(new QTimer(this))
    , m_fallbackPicture(skinFile(QStringLiteral("messageIcon.png")))
{
    connect(m_dataTimer, &QTimer::timeout, this, &MessageMgr::st_timeOutForGetData);
    connect(m_popupTimer, &QTimer::timeout, this, &MessageMgr::st_popupTimerOut);
    WebService *service = WebService::instance();
    connect(service, &WebService::sl_getMessageInfoFinished, this,
            &MessageMgr::st_getMessageInfoFinished);
    // The picture signal is shared with the login dialog, so m_pictureRequest filters out its
    // downloads.
    connect(service, &WebService::getPictureFinished, this, &MessageMgr::st_getPictureFinished);
}

void MessageMgr::setIntervals(int dataMs, int popupMs)
{
    m_dataIntervalMs = dataMs;
    m_popupIntervalMs = popupMs;
}

void MessageMgr::start(const UserData &user)
{
    // Resetting first drops the previous user's queue and pending replies before the new user's
    // messages are requested.
    reset();
    m_user = user;
    requestMessages();
    // The intervals are read here, so setIntervals takes effect only at the next start.
    m_dataTimer->start(m_dataIntervalMs);
    m_popupTimer->start(m_popupIntervalMs);
}

void MessageMgr::stop()
{
    reset();
}

void MessageMgr::reset()
{
    m_queue.clear();
    m_dataTimer->stop();
    m_popupTimer->stop();
    m_messageRequest = 0;
    // A picture still on its way belongs to a message that is gone; it must
    // not be given to the next user's first message.
    m_pictureRequest = 0;
}

void MessageMgr::requestMessages()
{
    m_messageRequest =
        WebService::instance()->getMessageInfo(m_user.userid, m_user.username, m_user.token);
}

void MessageMgr::st_lookUp() {}

void MessageMgr::st_timeOutForGetData()
{
    requestMessages();
}

void MessageMgr::st_getMessageInfoFinished(uint id, bool succeed, QByteArray byteArray)
{
    // A failed fetch is dropped, and the next data tick asks again.
    if (id != m_messageRequest || !succeed)
        return;

    bool parsed = false;
    const QVariantMap reply = JsonParser::parse(replyText(byteArray), parsed).toMap();
    if (!parsed) {
        qCDebug(lcMessages) << "Message reply" << id << "is not JSON";
        return;
    }
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        qCDebug(lcMessages) << "Message reply" << id << "without success";
        return;
    }
    const QVariantMap data = reply.value(QStringLiteral("data")).toMap();
    const int total = data.value(QStringLiteral("total")).toInt();
    const QVariantList list = data.value(QStringLiteral("list")).toList();
    // At most total entries are read. For example, total 5 with 3 entries reads 3, and total 0 or
    // a missing total reads none even when the list has entries.
    const qsizetype count = qMin(qsizetype(total), list.size());
    for (qsizetype i = 0; i < count; ++i) {
        UserMessage message;
        if (readMessage(list.at(i).toMap(), message))
            m_queue.append(message);
    }
}

void MessageMgr::st_popupTimerOut()
{
    if (m_queue.isEmpty())
        return;

    const UserMessage &head = m_queue.first();
    MessagePopupEx *popup = nullptr;
    if (head.type == QLatin1String("notify")) {
        // The head stays at the front while its picture is fetched, and the stopped timer shows
        // nothing else meanwhile.
        if (!head.pictureAsked) {
            // The head waits, and nothing else is shown, until the reply for
            // its picture has come.
            m_queue.first().pictureAsked = true;
            m_pictureRequest =
                WebService::instance()->getPicture(QUrl(head.pictureUrl, QUrl::TolerantMode));
            m_popupTimer->stop();
            return;
        }
        popup = new MessagePopupEx;
        popup->setTitle(head.title);
        popup->setText(head.summary);
        // Every popup's address carries the user's token.
        popup->setUrl(withToken(head.url));
        if (!head.picture.isNull())
            popup->setPixmap(head.picture);
    } else if (head.type == QLatin1String("error")) {
        popup = new MessagePopupEx;
        popup->setText(head.errorTitle);
        popup->setUrl(withToken(head.errorUrl));
        popup->setPixmap(QPixmap(skinFile(QStringLiteral("error.png"))));
    } else if (head.type == QLatin1String("news")) {
        popup = new MessagePopupEx;
        popup->setTitle(head.newsTitle);
        popup->setText(head.summary);
        popup->setUrl(withToken(head.newsUrl));
    }
    // The head is removed after its popup is built and before it is shown.
    m_queue.removeFirst();
    if (popup)
        show(popup);
}

void MessageMgr::show(MessagePopupEx *popup)
{
    // Popups that closed themselves leave null pointers behind. These are removed so they do not
    // count toward kMaxPopups.
    m_onScreen.removeAll(nullptr);
    // For example, with three on screen the oldest is closed, leaving two, and the new popup makes
    // three again.
    while (m_onScreen.size() >= kMaxPopups) {
        if (MessagePopupEx *oldest = m_onScreen.takeFirst())
            oldest->closeWindow();
    }
    m_onScreen.append(popup);
    popup->showPopup(false);
}

void MessageMgr::st_getPictureFinished(uint id, bool succeed, QPixmap pixmap)
{
    // An empty queue means reset() dropped the message this picture was meant for.
    if (id != m_pictureRequest || m_queue.isEmpty())
        return;
    // Data that is no picture counts as a failed download. Without the
    // fallback picture either, the message shows without one.
    if (!succeed || pixmap.isNull()) {
        qCDebug(lcMessages) << "No picture from" << m_queue.first().pictureUrl;
        // The fallback file may fail to load too, in which case the pixmap is null and the popup
        // shows no picture.
        pixmap = QPixmap(m_fallbackPicture);
    }
    m_queue.first().picture = pixmap;
    m_pictureRequest = 0;
    // start() with no argument reuses the interval given at start(), so the head shows one full
    // interval after its picture arrives.
    m_popupTimer->start();
}

QString MessageMgr::withToken(const QString &url) const
{
    return ServiceUrl::withToken(url, m_user.token);
}
