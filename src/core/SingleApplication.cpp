#include "SingleApplication.h"

#include "CoreLog.h"
#include "InstanceNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

constexpr int kSocketWaitMs = 1000;
// The first instance answers from its event loop, which a busy start may
// hold up for a while.
constexpr int kAcknowledgeWaitMs = 5000;
constexpr int kLockRetryMs = 100;
// A message ends with this byte; the first instance answers it with kAck.
constexpr char kEnd = '\0';
constexpr char kAck = '\x06';

} // namespace

SingleApplication::SingleApplication(int &argc, char **argv, const QString &uniqueKey)
    : QApplication(argc, argv)
    , m_uniqueKey(uniqueKey)
{
}

SingleApplication::~SingleApplication()
{
    stopAcceptingInstances();
    // The lock file goes with m_instanceLock.
}

std::unique_ptr<QLockFile> SingleApplication::lockIfFirst(const QString &uniqueKey)
{
    auto lock = std::make_unique<QLockFile>(InstanceNames::instanceLockPath(uniqueKey));
    // Only a lock whose process has died is stale, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

SingleApplication::HandOver SingleApplication::handOver(const QString &message,
                                                        std::unique_ptr<QLockFile> heldLock)
{
    if (heldLock) {
        m_instanceLock = std::move(heldLock);
        startLocalServer();
        return HandOver::FirstInstance;
    }
    m_instanceLock = std::make_unique<QLockFile>(InstanceNames::instanceLockPath(m_uniqueKey));
    // Only a lock whose process has died is stale, however old it is.
    m_instanceLock->setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    bool toldWaiting = false;
    while (true) {
        if (deliver(message) == Delivery::Taken) {
            m_instanceLock.reset();
            return HandOver::Delivered;
        }
        if (m_instanceLock->tryLock(kLockRetryMs)) {
            startLocalServer();
            return HandOver::FirstInstance;
        }
        if (m_instanceLock->error() != QLockFile::LockFailedError) {
            qCWarning(lcCore) << "Cannot take the instance lock:" << m_instanceLock->error();
            return HandOver::NoAnswer;
        }
        if (!std::exchange(toldWaiting, true))
            qCInfo(lcCore) << "The running instance is ending: waiting to take over";
        if (waited.elapsed() > kTakeOverWaitMs) {
            qCWarning(lcCore) << "The running instance neither answers nor ends";
            m_instanceLock.reset();
            return HandOver::NoAnswer;
        }
    }
}

SingleApplication::Delivery SingleApplication::deliver(const QString &message)
{
    const QString name = InstanceNames::serverName(m_uniqueKey);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kSocketWaitMs))
        return Delivery::NoInstance;
    socket.write(message.toUtf8() + kEnd);
    socket.waitForBytesWritten(kSocketWaitMs);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kAcknowledgeWaitMs && socket.state() == QLocalSocket::ConnectedState
           && socket.bytesAvailable() == 0)
        socket.waitForReadyRead(int(kAcknowledgeWaitMs - waited.elapsed()));
    if (socket.read(1) == QByteArray(1, kAck))
        return Delivery::Taken;
    // No answer: an instance that began to end has stopped listening; one
    // that still listens is alive (an older one that does not answer, or a
    // busy one) and reads the message in its time.
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool listening = probe.waitForConnected(kSocketWaitMs);
    qCDebug(lcCore) << "No acknowledgement from the running instance; still listening:"
                    << listening;
    return listening ? Delivery::Taken : Delivery::NoInstance;
}

void SingleApplication::startLocalServer()
{
    const QString name = InstanceNames::serverName(m_uniqueKey);
    m_localServer = new QLocalServer(this);
    m_localServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_localServer, &QLocalServer::newConnection, this, &SingleApplication::receiveMessage);
    // This process holds the lock: a socket file that is still there was
    // left by an instance that died.
    if (QFile::exists(name)) {
        qCInfo(lcCore) << "An instance was left by a process that has ended; taking over";
        QLocalServer::removeServer(name);
    }
    if (!m_localServer->listen(name))
        qCWarning(lcCore) << "Cannot listen for later instances:" << m_localServer->errorString();
}

void SingleApplication::stopAcceptingInstances()
{
    if (m_localServer)
        m_localServer->close(); // removes the socket
}

// Reads one message: everything the later instance writes up to its end
// byte or until it disconnects, waiting at most one second; then
// acknowledges it.
void SingleApplication::receiveMessage()
{
    QLocalSocket *socket = m_localServer->nextPendingConnection();
    if (!socket)
        return;

    QByteArray bytes;
    QElapsedTimer waited;
    waited.start();
    while (!bytes.contains(kEnd)) {
        bytes += socket->readAll();
        if (bytes.contains(kEnd) || socket->state() != QLocalSocket::ConnectedState)
            break;
        const qint64 remaining = kSocketWaitMs - waited.elapsed();
        if (remaining <= 0 || !socket->waitForReadyRead(int(remaining))) {
            bytes += socket->readAll();
            break;
        }
    }
    const qsizetype end = bytes.indexOf(kEnd);
    if (end >= 0) {
        socket->write(QByteArray(1, kAck));
        socket->waitForBytesWritten(kSocketWaitMs);
        emit messageAvailable(QString::fromUtf8(bytes.left(end)));
    } else {
        qCDebug(lcCore) << "A later instance sent no whole message:" << socket->errorString();
    }
    socket->disconnectFromServer();
    socket->deleteLater();
}
