#pragma once

#include <QApplication>
#include <QLockFile>

#include <memory>

class QLocalServer;

// The application object, which also keeps the client to one running
// instance per user. The first instance holds a lock file for its whole
// life and listens on a user-private local server; a later start hands its
// message to that server and exits once the first instance acknowledged
// it. A first instance that is ending stops listening at once, so a start
// at that moment waits for it to let go of the lock and becomes the next
// instance; a lock left by a process that died is taken over.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    enum class HandOver
    {
        Delivered,     // a running instance took the message: exit
        FirstInstance, // this process is the instance now
        NoAnswer,      // an instance holds the lock but neither answers nor ends
    };

    // How long a start waits for an ending instance to let go.
    static constexpr int kTakeOverWaitMs = 20000;

    SingleApplication(int &argc, char **argv, const QString &uniqueKey);
    ~SingleApplication() override;

    // The instance's lock when no instance runs (nor is ending), taken
    // before the application object exists; else null. Of two starts at
    // the same moment, only one gets it.
    static std::unique_ptr<QLockFile> lockIfFirst(const QString &uniqueKey);

    // Hands the message to the running instance, or makes this process the
    // first instance when none runs; at once with the lock lockIfFirst()
    // took.
    HandOver handOver(const QString &message, std::unique_ptr<QLockFile> heldLock = nullptr);
    // The instance is ending: later starts no longer reach it and wait to
    // become the next instance.
    void stopAcceptingInstances();

signals:
    void messageAvailable(QString message);

private slots:
    void receiveMessage();

private:
    enum class Delivery
    {
        Taken,
        NoInstance, // nobody listens: none runs, or it is ending
    };

    Delivery deliver(const QString &message);
    void startLocalServer();

    QString m_uniqueKey;
    std::unique_ptr<QLockFile> m_instanceLock;
    QLocalServer *m_localServer = nullptr;
};
