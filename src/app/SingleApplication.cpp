#include "SingleApplication.h"

#include "AppLog.h"
#include "InstanceNames.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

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
    // m_sharedMemory detaches when it is destroyed; the segment disappears
    // with the last process attached to it.
}

// Decides whether this process is the first instance. Processes started at
// the same moment take turns through a lock file, so exactly one of them
// becomes the first instance. A segment left behind by a first instance that
// was killed (System V segments outlive their creator) is recognised by the
// missing local server and taken over.
void SingleApplication::runGuard()
{
    QLockFile election(InstanceNames::electionLockPath(m_uniqueKey));
    if (!election.tryLock(kElectionWaitMs))
        qCWarning(lcApp) << "Could not take the instance election lock:" << election.error();

    m_sharedMemory.setNativeKey(InstanceNames::sharedMemoryKey(m_uniqueKey));
    if (m_sharedMemory.attach(QSharedMemory::ReadWrite)) {
        if (connectToRunningInstance()) {
            m_isRunning = true;
            return;
        }
        qCInfo(lcApp) << "An instance marker was left by a process that has ended; taking over";
        m_sharedMemory.detach();
    }

    m_isRunning = false;
    if (m_sharedMemory.create(1, QSharedMemory::ReadWrite)) {
        startLocalServer();
    } else {
        qCDebug(lcApp) << "Unable to create single instance." << m_sharedMemory.errorString();
    }
}

bool SingleApplication::connectToRunningInstance()
{
    m_socket = new QLocalSocket(this);
    m_socket->connectToServer(InstanceNames::serverName(m_uniqueKey), QIODevice::WriteOnly);
    if (m_socket->waitForConnected(kSocketWaitMs))
        return true;
    qCDebug(lcApp) << m_socket->errorString();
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
    // Only the first instance gets here, and no server answered under this
    // name: a socket file that is still there belongs to an ended process.
    QLocalServer::removeServer(name);
    if (!m_localServer->listen(name))
        qCWarning(lcApp) << "Cannot listen for later instances:" << m_localServer->errorString();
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
            qCDebug(lcApp) << m_socket->errorString();
            return false;
        }
    }

    const QByteArray bytes = message.toUtf8();
    m_socket->write(bytes);
    if (!bytes.isEmpty() && !m_socket->waitForBytesWritten(kSocketWaitMs)) {
        qCDebug(lcApp) << m_socket->errorString();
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
        qCDebug(lcApp) << socket->errorString();
    }
    socket->disconnectFromServer();
    socket->deleteLater();
}
