#pragma once

#include <QString>

// The account remembered with "记住密码": its name in settings.ini, its
// password in the system's keyring under the service's host and the account
// name. Where no keyring answers (none installed, locked, refused) the
// password stays in settings.ini as it always did, and the log says so once;
// nothing is lost either way.
class RememberedPassword
{
public:
    // `serviceHost` names the keyring entries: the host (and port) of the
    // service the account belongs to.
    explicit RememberedPassword(const QString &serviceHost);

    // The remembered account and its password (empty when none is
    // remembered). A password still in the file (a keyring that did not
    // answer, or one not moved yet) comes from there; otherwise this waits
    // for the keyring, with the event loop running.
    void load(QString &user, QString &password) const;

    // Remembers the account; an empty password forgets its password. The
    // entry of an account remembered before under another name is removed.
    void save(const QString &user, const QString &password) const;

    // A password found in the file moves into the keyring; it leaves the
    // file only once the keyring confirmed the write.
    void moveIntoKeyring() const;

private:
    QString m_service;
};
