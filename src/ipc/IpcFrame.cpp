/*
 * Frames messages for the local socket and reads them back from a stream that arrives in arbitrary
 * pieces. encode writes the length header and a compact JSON body. Reader::feed buffers bytes,
 * cuts whole frames off the front and checks each in turn. It stops for good at the first fault.
 */
#include "IpcFrame.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace IpcFrame {

QByteArray encode(const IpcMessage &message)
{
    const QJsonObject body{
        {QStringLiteral("v"), kVersion},
        {QStringLiteral("type"), message.type},
        {QStringLiteral("fields"), message.fields},
    };
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray frame(4, '\0');
    // The header counts only the body's bytes, so a 300-byte body gets the header 00 00 01 2C.
    qToBigEndian(quint32(json.size()), frame.data());
    return frame + json;
}

QList<IpcMessage> Reader::feed(const QByteArray &bytes)
{
    QList<IpcMessage> messages;
    if (failed())
        return messages;
    m_buffer.append(bytes);
    // Each pass needs the 4-byte header. A partial frame stays buffered for the next feed, and
    // several whole frames in one feed all come out.
    while (m_buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // The length is checked before the body arrives, so an oversized header fails at once
        // instead of being buffered.
        if (length > quint32(kMaxFrameBytes)) {
            m_error = QStringLiteral("a frame of %1 bytes").arg(length);
            break;
        }
        if (m_buffer.size() < 4 + qsizetype(length))
            break;
        QJsonParseError parseError;
        const QJsonDocument document =
            QJsonDocument::fromJson(m_buffer.mid(4, length), &parseError);
        // The frame is dropped from the buffer before its body is judged.
        m_buffer.remove(0, 4 + length);
        const QJsonObject body = document.object();
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            m_error = QStringLiteral("a frame that is no JSON object");
            break;
        }
        // A missing or non-numeric "v" reads as 0, so it also counts as another version.
        if (body.value(QStringLiteral("v")).toInt() != kVersion) {
            m_otherVersion = true;
            m_error = QStringLiteral("version %1, not %2")
                          .arg(body.value(QStringLiteral("v")).toVariant().toString())
                          .arg(kVersion);
            break;
        }
        const QJsonValue type = body.value(QStringLiteral("type"));
        const QJsonValue fields = body.value(QStringLiteral("fields"));
        if (!type.isString() || type.toString().isEmpty() || !fields.isObject()) {
            m_error = QStringLiteral("a message without a type or fields");
            break;
        }
        messages.append(IpcMessage{type.toString(), fields.toObject()});
    }
    // After a fault the rest of the stream is discarded.
    if (failed())
        m_buffer.clear();
    return messages;
}

} // namespace IpcFrame
