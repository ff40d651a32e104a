#pragma once

#include "UserData.h"
#include "UserMessage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class MessagePopupEx;
class QTimer;

// Fetches the logged-in user's messages from the service every five minutes
// and shows them one at a time, one every ten seconds, in message popups. A
// "notify" message's picture is downloaded before the message is shown. At
// most kMaxPopups are on screen: a new one closes the oldest.
class MessageMgr : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDataIntervalMs = 300000;
    static constexpr int kPopupIntervalMs = 10000;
    static constexpr int kMaxPopups = 3;

    explicit MessageMgr(QObject *parent = nullptr);

    // After every successful login: drops what is waiting, fetches the user's
    // messages at once and starts both timers.
    void start(const UserData &user);
    // At logout: drops what is waiting and stops both timers.
    void stop();

    // The fetch and popup intervals used by the next start().
    void setIntervals(int dataMs, int popupMs);
    // For tests: the picture file shown when a message's own picture cannot
    // be had (the skin's "messageIcon.png").
    void setFallbackPicture(const QString &path) { m_fallbackPicture = path; }

    // The messages waiting to be shown; the first is shown next.
    const QList<UserMessage> &queue() const { return m_queue; }

private slots:
    void st_lookUp();
    void st_timeOutForGetData();
    void st_getMessageInfoFinished(uint id, bool succeed, QByteArray byteArray);
    void st_popupTimerOut();
    void st_getPictureFinished(uint id, bool succeed, QPixmap pixmap);

private:
    void requestMessages();
    void show(MessagePopupEx *popup);
    void reset();
    // The message's address with the user's token added to its query.
    QString withToken(const QString &url) const;

    UserData m_user;
    QTimer *m_dataTimer;
    QTimer *m_popupTimer;
    uint m_messageRequest = 0;
    uint m_pictureRequest = 0;
    QList<UserMessage> m_queue;
    // Oldest first; a popup deletes itself when it closes.
    QList<QPointer<MessagePopupEx>> m_onScreen;
    int m_dataIntervalMs = kDataIntervalMs;
    int m_popupIntervalMs = kPopupIntervalMs;
    QString m_fallbackPicture;
};
