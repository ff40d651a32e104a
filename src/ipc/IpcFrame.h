#pragma once

#include "IpcMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The messages' form on the wire: a 4-byte big-endian length, then that
// many bytes of one UTF-8 JSON object {"v": version, "type": "...",
// "fields": {...}}. A frame over kMaxFrameBytes, a body that is not such an
// object, or another version is a fault of the peer.
namespace IpcFrame {

// The connection's one version, in every frame and in the web side's hello:
// bump it when a message of ClientMessages.h changes its meaning.
inline constexpr int kVersion = 1;
inline constexpr qsizetype kMaxFrameBytes = 4 * 1024 * 1024;

QByteArray encode(const IpcMessage &message);

// Takes the bytes as they arrive, in pieces of any size, and hands out the
// whole messages among them.
class Reader
{
public:
    // Appends the bytes and returns the messages they completed, those
    // before a fault included. After a fault it returns nothing more;
    // error() says what was wrong.
    QList<IpcMessage> feed(const QByteArray &bytes);
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The fault was a frame of another version.
    bool otherVersion() const { return m_otherVersion; }

private:
    QByteArray m_buffer;
    QString m_error;
    bool m_otherVersion = false;
};

} // namespace IpcFrame
