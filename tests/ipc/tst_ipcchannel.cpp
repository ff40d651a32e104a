/*
 * Tests the message format and IpcChannel over a real local socket. A frame is a 4-byte big-endian
 * body length followed by a JSON body; frameOf builds frames by hand so that bodies can be
 * malformed on purpose. Reader tests feed frames whole, byte by byte and in batches, and they
 * check that any fault latches the reader into a failed state. SocketPair puts the channel on one
 * end of a connection and a raw socket on the other, and the channel tests check ordered delivery,
 * sending, cutting off on garbage and emitting closed only once.
 */
#include "IpcChannel.h"
#include "IpcFrame.h"
#include "TestProfile.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <memory>

// Lets IpcMessage travel in QVariant, serve as a data column type and appear as a QSignalSpy
// argument; initTestCase also registers it at runtime.
Q_DECLARE_METATYPE(IpcMessage)

namespace {

QByteArray frameOf(const QByteArray &body)
{
    // The prefix counts only the body, e.g. "[1,2]" gets 00 00 00 05.
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

// A connected pair of local sockets: the channel under test on one end, a
// raw socket (the fake peer) on the other.
struct SocketPair
{
    QLocalServer server;
    QLocalSocket *peer = nullptr;
    IpcChannel *channel = nullptr;

    bool connect()
    {
        // Restricts the socket to the current user.
        server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server.listen(
                QStringLiteral("rebato-ipc-test-%1").arg(QCoreApplication::applicationPid())))
            return false;
        auto *client = new QLocalSocket;
        client->connectToServer(server.fullServerName());
        // Both waits are needed: one for the client's connect and one for the server to queue the
        // accepted connection.
        if (!client->waitForConnected(5000) || !server.waitForNewConnection(5000))
            return false;
        peer = server.nextPendingConnection();
        // The channel wraps the client end; peer is the server's accepted end and plays the other
        // process.
        channel = new IpcChannel(client, &server);
        return peer != nullptr;
    }
};

QList<IpcMessage> messagesOf(const QSignalSpy &spy)
{
    QList<IpcMessage> messages;
    // Collects the first argument of every emission, in order.
    for (const QList<QVariant> &arguments : spy)
        messages << arguments.at(0).value<IpcMessage>();
    return messages;
}

} // namespace

// The private connection's message format and its channel over a real local
// socket, with a fake peer on the other end.
class TestIpcChannel : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase() { qRegisterMetaType<IpcMessage>(); }
    void framesRoundTrip_data();
    void framesRoundTrip();
    void faultsOfThePeer_data();
    void faultsOfThePeer();
    void messagesBothWays();
    void garbageCutsThePeerOff();
    void vanishedPeerEndsTheChannelOnce();
    void closingEndsItOnce();
};

void TestIpcChannel::framesRoundTrip_data()
{
    QTest::addColumn<IpcMessage>("message");
    QTest::newRow("no fields") << IpcMessage{QStringLiteral("show-main-window"), {}};
    QTest::newRow("text and numbers")
        << IpcMessage{QStringLiteral("user"),
                      {{QStringLiteral("username"), QStringLiteral("张小宝")},
                       {QStringLiteral("jinri"), 3.6},
                       {QStringLiteral("bind"), true}}};
    QTest::newRow("nested") << IpcMessage{
        QStringLiteral("settings"),
        {{QStringLiteral("values"), QJsonObject{{QStringLiteral("CloseMode"), 1}}}}};
    // A megabyte-long body must still fit under the reader's frame size limit.
    QTest::newRow("a megabyte of text") << IpcMessage{
        QStringLiteral("link"), {{QStringLiteral("text"), QString(1024 * 1024, QLatin1Char('x'))}}};
}

// Whole, byte by byte, and several in one piece: the same messages.
void TestIpcChannel::framesRoundTrip()
{
    QFETCH(IpcMessage, message);
    const QByteArray frame = IpcFrame::encode(message);

    IpcFrame::Reader whole;
    QCOMPARE(whole.feed(frame), QList<IpcMessage>{message});

    IpcFrame::Reader bytewise;
    QList<IpcMessage> pieces;
    // One byte at a time, the reader has to buffer partial lengths and bodies and return nothing
    // until a frame is complete.
    for (char byte : frame)
        pieces += bytewise.feed(QByteArray(1, byte));
    QCOMPARE(pieces, QList<IpcMessage>{message});

    IpcFrame::Reader three;
    // Three frames in one piece yield three messages from one call, with no fault.
    QCOMPARE(three.feed(frame + frame + frame), (QList<IpcMessage>{message, message, message}));
    QVERIFY(!three.failed());
}

void TestIpcChannel::faultsOfThePeer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("messagesBefore");

    const QByteArray good = IpcFrame::encode(IpcMessage{QStringLiteral("quit"), {}});
    QByteArray huge(4, '\0');
    // A length one past kMaxFrameBytes must be rejected from the header alone, with no body
    // following.
    qToBigEndian(quint32(IpcFrame::kMaxFrameBytes + 1), huge.data());
    QTest::newRow("frame too large") << huge << 0;
    QTest::newRow("length of all ones") << QByteArray(4, '\xff') << 0;
    QTest::newRow("no JSON") << frameOf("hello there") << 0;
    QTest::newRow("JSON array") << frameOf("[1,2]") << 0;
    QTest::newRow("cut-off JSON") << frameOf("{\"v\":1,\"type\":\"quit\"") << 0;
    // Each of these rows breaks one rule: v must be present and equal to 1, type must not be
    // empty, and fields must be an object.
    QTest::newRow("other version") << frameOf("{\"v\":2,\"type\":\"quit\",\"fields\":{}}") << 0;
    QTest::newRow("no version") << frameOf("{\"type\":\"quit\",\"fields\":{}}") << 0;
    QTest::newRow("empty type") << frameOf("{\"v\":1,\"type\":\"\",\"fields\":{}}") << 0;
    QTest::newRow("fields not an object")
        << frameOf("{\"v\":1,\"type\":\"quit\",\"fields\":[]}") << 0;
    // Messages decoded before the fault are still returned, so the count is 1.
    QTest::newRow("good message, then garbage") << good + frameOf("{]") << 1;
}

void TestIpcChannel::faultsOfThePeer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, messagesBefore);
    IpcFrame::Reader reader;
    QCOMPARE(reader.feed(bytes).size(), messagesBefore);
    QVERIFY(reader.failed());
    QVERIFY(!reader.error().isEmpty());
    // Nothing more after a fault, not even good messages.
    QVERIFY(reader.feed(IpcFrame::encode(IpcMessage{QStringLiteral("quit"), {}})).isEmpty());
}

void TestIpcChannel::messagesBothWays()
{
    SocketPair pair;
    QVERIFY(pair.connect());
    QSignalSpy received(pair.channel, &IpcChannel::received);

    // A burst from the peer arrives whole and in order.
    QList<IpcMessage> sent;
    QByteArray burst;
    // All 200 frames go out in a single write and may arrive split over several reads; QTRY_ waits
    // for all of them.
    for (int n = 0; n < 200; ++n) {
        sent << IpcMessage{QStringLiteral("link"), {{QStringLiteral("n"), n}}};
        burst += IpcFrame::encode(sent.last());
    }
    pair.peer->write(burst);
    QTRY_COMPARE(received.size(), 200);
    QCOMPARE(messagesOf(received), sent);

    // And the channel's own messages reach the peer.
    const IpcMessage out{QStringLiteral("hello"), {{QStringLiteral("version"), 1}}};
    pair.channel->send(out);
    // The QString overload sends a message with empty fields.
    pair.channel->send(QStringLiteral("quit"));
    IpcFrame::Reader peerReader;
    QList<IpcMessage> atPeer;
    // The expression is re-evaluated on each retry, feeding whatever has arrived into one reader
    // until both messages are complete.
    QTRY_VERIFY((atPeer += peerReader.feed(pair.peer->readAll())).size() == 2);
    QCOMPARE(atPeer, (QList<IpcMessage>{out, IpcMessage{QStringLiteral("quit"), {}}}));
}

void TestIpcChannel::garbageCutsThePeerOff()
{
    SocketPair pair;
    QVERIFY(pair.connect());
    QSignalSpy received(pair.channel, &IpcChannel::received);
    QSignalSpy closed(pair.channel, &IpcChannel::closed);
    QSignalSpy peerGone(pair.peer, &QLocalSocket::disconnected);

    // A good hello is followed by a body that is not JSON, so the hello is delivered and then the
    // channel closes.
    pair.peer->write(IpcFrame::encode(IpcMessage{QStringLiteral("hello"), {}}) + frameOf("GET /"));
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(received.size(), 1);
    // The reason passed with closed names the fault.
    QVERIFY(closed.first().at(0).toString().contains(QLatin1String("no JSON object")));
    QVERIFY(!pair.channel->isOpen());
    // Closing the channel also disconnects the peer.
    QTRY_COMPARE(peerGone.size(), 1);
    // Sending on a closed channel does nothing.
    pair.channel->send(QStringLiteral("quit"));
    QCOMPARE(closed.size(), 1);
}

void TestIpcChannel::vanishedPeerEndsTheChannelOnce()
{
    SocketPair pair;
    QVERIFY(pair.connect());
    QSignalSpy closed(pair.channel, &IpcChannel::closed);
    // As when the other process is killed: the kernel closes its end.
    pair.peer->abort();
    QTRY_COMPARE(closed.size(), 1);
    // Waiting gives a late duplicate closed signal time to show up.
    QTest::qWait(100);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!pair.channel->isOpen());
}

void TestIpcChannel::closingEndsItOnce()
{
    SocketPair pair;
    QVERIFY(pair.connect());
    QSignalSpy closed(pair.channel, &IpcChannel::closed);
    QSignalSpy peerGone(pair.peer, &QLocalSocket::disconnected);
    pair.channel->close();
    // A second close must not emit closed again.
    pair.channel->close();
    QCOMPARE(closed.size(), 1);
    QTRY_COMPARE(peerGone.size(), 1);
}

// GUILESS_MAIN creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestIpcChannel)
#include "tst_ipcchannel.moc"
