/*
 * Passes messages between two in-process ends through the real frame encoder and reader, then
 * delivers them on a zero-delay timer.
 */
#include "LoopbackLink.h"

#include "IpcFrame.h"

#include <QTimer>

LoopbackLink::LoopbackLink()
    : m_webSide(this)
    , m_core(this)
{
}

void LoopbackLink::deliver(QObject *to, const IpcMessage &message,
                           void (*emitReceived)(QObject *, const IpcMessage &))
{
    IpcFrame::Reader reader;
    const QList<IpcMessage> read = reader.feed(IpcFrame::encode(message));
    // Exactly one message must come back from its own encoding.
    Q_ASSERT(read.size() == 1 && !reader.failed());
    // The copy read back is delivered, not the original, as if it came from the other process.
    QTimer::singleShot(0, to, [to, emitReceived, copy = read.first()] { emitReceived(to, copy); });
}

void LoopbackLink::WebSideEnd::start()
{
    // Only the first call sends the greeting.
    if (std::exchange(m_started, true))
        return;
    for (const IpcMessage &message : greeting())
        send(message);
}

void LoopbackLink::WebSideEnd::send(const IpcMessage &message)
{
    // Starting first puts the greeting ahead of the first message.
    start();
    deliver(&m_link->m_core, message, [](QObject *core, const IpcMessage &copy) {
        static_cast<CoreEnd *>(core)->take(copy);
    });
}

void LoopbackLink::CoreEnd::send(const IpcMessage &message)
{
    LoopbackLink::deliver(&m_link->m_webSide, message,
                          [](QObject *webSide, const IpcMessage &copy) {
                              emit static_cast<WebSideEnd *>(webSide)->received(copy);
                          });
}
