/*
 * Backs the Keyring functions with the QtKeychain library: each call creates a password job for
 * the service, keyed by the account. Reading waits in a local event loop until its job finishes,
 * while writing and removing start a heap job and report through the callback once it finishes.
 */
#include "Keyring.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace Keyring {

namespace {

// Every error other than a missing entry, such as a locked or refusing store, counts as
// Unavailable.
Result resultOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError: return Result::Done;
    case QKeychain::EntryNotFound: return Result::NotFound;
    default: return Result::Unavailable;
    }
}

void whenFinished(QKeychain::Job *job, Done done)
{
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job *finished) {
                         if (done)
                             done(resultOf(*finished), finished->errorString());
                     });
    job->start();
}

} // namespace

Result read(const QString &service, const QString &account, QString &secret, QString &why)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(account);
    QEventLoop loop;
    bool finished = false;
    // The flag covers a job that finishes inside start(): a quit() made before exec() would be
    // lost and the loop would wait forever.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const Result result = resultOf(job);
    secret = result == Result::Done ? job.textData() : QString();
    why = job.errorString();
    return result;
}

void write(const QString &service, const QString &account, const QString &secret, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(secret);
    whenFinished(job, std::move(done));
}

void remove(const QString &service, const QString &account, Done done)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    whenFinished(job, std::move(done));
}

} // namespace Keyring
