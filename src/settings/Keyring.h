#pragma once

#include <QString>

#include <functional>

// The system's password store (the Secret Service on Linux: GNOME Keyring,
// KWallet, KeePassXC; the Credential Manager on Windows), one secret under a
// service name and an account name. Where the program was built without
// one, every call answers Unavailable.
namespace Keyring {

enum class Result
{
    Done,
    NotFound,
    // No store, or a locked or refused one: `why` says which.
    Unavailable,
};

using Done = std::function<void(Result result, const QString &why)>;

// Reads the secret. Waits for the store's answer with the event loop
// running (user input excluded), as the store answers asynchronously.
Result read(const QString &service, const QString &account, QString &secret, QString &why);
// Writes or removes the secret; `done` is called once the store answered.
void write(const QString &service, const QString &account, const QString &secret, Done done);
void remove(const QString &service, const QString &account, Done done = {});

} // namespace Keyring
