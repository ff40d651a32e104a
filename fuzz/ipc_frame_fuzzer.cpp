// Feeds arbitrary bytes to the connection's frame reader, as a peer gone
// wrong would send them (length prefixes of any size, truncated frames,
// bodies that are no JSON object, wrong versions or field types), in
// pieces whose sizes the input chooses, and checks what the channel relies
// on: the same messages however the bytes are cut, nothing after a fault,
// and every message read back the same after encoding it again.

#include "IpcFrame.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

struct Read
{
    QList<IpcMessage> messages;
    bool failed = false;
};

// The first byte picks the piece size (1 to 256 bytes); the rest is the
// stream.
Read readInPieces(const QByteArray &stream, int pieceSize)
{
    IpcFrame::Reader reader;
    Read read;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize) {
        const QList<IpcMessage> messages = reader.feed(stream.mid(at, pieceSize));
        if (read.failed && !messages.isEmpty())
            std::abort(); // nothing may come after a fault
        read.messages += messages;
        read.failed = reader.failed();
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int pieceSize = data[0] + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Read whole = readInPieces(stream, int(qMax<qsizetype>(stream.size(), 1)));
    const Read pieces = readInPieces(stream, pieceSize);
    if (!(whole.messages == pieces.messages) || whole.failed != pieces.failed)
        std::abort();

    for (const IpcMessage &message : whole.messages) {
        if (message.type.isEmpty())
            std::abort();
        IpcFrame::Reader again;
        const QList<IpcMessage> echoed = again.feed(IpcFrame::encode(message));
        if (again.failed() || echoed.size() != 1 || !(echoed.first() == message))
            std::abort();
    }
    return 0;
}
