#pragma once

#include <QApplication>

#include <memory>

class QLocalServer;
class QSharedMemory;
class QLocalSocket;

// The application object, which also keeps the client to one running
// instance per user. A later start finds the first instance, hands it a short
// text over a local socket and is expected to exit; the first instance emits
// messageAvailable() for every text it receives.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    SingleApplication(int &argc, char **argv, const QString &uniqueKey);
    ~SingleApplication() override;

    bool isRunning() const { return m_isRunning; }

    // Delivers the message to the first instance. Returns false at once when
    // this process is itself the first instance.
    bool sendMessage(const QString &message);

signals:
    void messageAvailable(QString message);

private slots:
    void receiveMessage();

private:
    void runGuard();
    bool connectToRunningInstance();
    void claimInstanceMarker();
    void startLocalServer();

    bool m_isRunning = false;
    QString m_uniqueKey;
    // One-byte segment whose existence marks the running first instance.
    std::unique_ptr<QSharedMemory> m_sharedMemory;
    QLocalServer *m_localServer = nullptr;
    // A later instance's connection to the first one, opened while checking
    // that the first instance is alive and reused for the message.
    QLocalSocket *m_socket = nullptr;
};
