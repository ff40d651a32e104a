#include "SingleApplication.h"

#include "CoreLog.h"
#include "InstanceNames.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSharedMemory>

namespace {
constexpr int kSocketWaitMs = 1000;
// Upper bound for waiting on another process that is in the middle of its
// own guard; it holds the election lock for a few milliseconds only.
constexpr int kElectionWaitMs = 3000;
} // namespace

SingleApplication::SingleApplication(int &argc, char **argv, const QString &uniqueKey)
    : QApplication(argc, argv)
    , m_uniqueKey(uniqueKey)
{
    runGuard();
}

SingleApplication::~SingleApplication()
{
    if (m_socket)
        m_socket->abort();
    if (m_localServer)
        m_localServer->close();
    // The marker detaches when it is destroyed; the segment disappears with
    // the last process attached to it.
}

// Decides whether this process is the first instance: another instance
// runs when its local server answers. Processes started at the same moment
// take turns through a lock file, so exactly one of them becomes the first
// instance. The first instance marks itself with a one-byte shared-memory
// segment and listens for later instances.
void SingleApplication::runGuard()
{
    QLockFile election(InstanceNames::electionLockPath(m_uniqueKey));
    if (!election.tryLock(kElectionWaitMs))
        qCWarning(lcCore) << "Could not take the instance election lock:" << election.error();

    if (connectToRunningInstance()) {
        m_isRunning = true;
        return;
    }
    m_isRunning = false;
    claimInstanceMarker();
    startLocalServer();
}

// System V segments outlive a first instance that was killed, and a key may
// even be reused for a new key file. No server answered, so a segment found
// under the key belongs to no running instance: it is removed and created
// anew.
void SingleApplication::claimInstanceMarker()
{
    const QString key = InstanceNames::sharedMemoryKey(m_uniqueKey);
    QString failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Workaround: in Qt 6.4 a QSharedMemory with a native key cannot be
        // used again once create() failed, so each attempt takes a new one.
        auto marker = std::make_unique<QSharedMemory>();
        marker->setNativeKey(key);
        if (marker->create(1, QSharedMemory::ReadWrite)) {
            m_sharedMemory = std::move(marker);
            return;
        }
        failure = marker->errorString();
        if (marker->error() != QSharedMemory::AlreadyExists)
            break;
        QSharedMemory leftOver;
        leftOver.setNativeKey(key);
        if (!leftOver.attach(QSharedMemory::ReadWrite)) {
            failure = leftOver.errorString();
            break;
        }
        qCInfo(lcCore) << "An instance marker was left by a process that has ended; taking over";
        leftOver.detach();
    }
    qCDebug(lcCore) << "Unable to create single instance." << failure;
}

bool SingleApplication::connectToRunningInstance()
{
    m_socket = new QLocalSocket(this);
    m_socket->connectToServer(InstanceNames::serverName(m_uniqueKey), QIODevice::WriteOnly);
    if (m_socket->waitForConnected(kSocketWaitMs))
        return true;
    delete m_socket;
    m_socket = nullptr;
    return false;
}

void SingleApplication::startLocalServer()
{
    const QString name = InstanceNames::serverName(m_uniqueKey);
    m_localServer = new QLocalServer(this);
    m_localServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_localServer, &QLocalServer::newConnection, this, &SingleApplication::receiveMessage);
    // No server answered under this name: a socket file that is still there
    // belongs to an ended process.
    QLocalServer::removeServer(name);
    if (!m_localServer->listen(name))
        qCWarning(lcCore) << "Cannot listen for later instances:" << m_localServer->errorString();
}

bool SingleApplication::sendMessage(const QString &message)
{
    if (!m_isRunning)
        return false;

    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState) {
        delete m_socket;
        m_socket = new QLocalSocket(this);
        m_socket->connectToServer(InstanceNames::serverName(m_uniqueKey), QIODevice::WriteOnly);
        if (!m_socket->waitForConnected(kSocketWaitMs)) {
            qCDebug(lcCore) << m_socket->errorString();
            return false;
        }
    }

    const QByteArray bytes = message.toUtf8();
    m_socket->write(bytes);
    if (!bytes.isEmpty() && !m_socket->waitForBytesWritten(kSocketWaitMs)) {
        qCDebug(lcCore) << m_socket->errorString();
        return false;
    }
    m_socket->disconnectFromServer();
    if (m_socket->state() != QLocalSocket::UnconnectedState)
        m_socket->waitForDisconnected(kSocketWaitMs);
    return true;
}

// Reads one message: everything the later instance writes before it
// disconnects, waiting at most one second. A later instance that disconnects
// without writing has sent an empty message, which counts like any other.
void SingleApplication::receiveMessage()
{
    QLocalSocket *socket = m_localServer->nextPendingConnection();
    if (!socket)
        return;

    QByteArray bytes;
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    while (true) {
        bytes += socket->readAll();
        if (socket->state() != QLocalSocket::ConnectedState) {
            bytes += socket->readAll();
            ended = true;
            break;
        }
        const qint64 remaining = kSocketWaitMs - waited.elapsed();
        if (remaining <= 0 || !socket->waitForReadyRead(int(remaining))) {
            ended = socket->state() != QLocalSocket::ConnectedState;
            bytes += socket->readAll();
            break;
        }
    }

    if (ended || !bytes.isEmpty()) {
        const qsizetype zero = bytes.indexOf('\0');
        emit messageAvailable(QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero)));
    } else {
        qCDebug(lcCore) << socket->errorString();
    }
    socket->disconnectFromServer();
    socket->deleteLater();
}
