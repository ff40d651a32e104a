/*
 * Keeps the remembered account's name in the settings file and its password in the keyring,
 * falling back to the file whenever the keyring does not answer. Keyring writes and removals
 * finish later through callbacks. Each callback therefore reads the file again and changes it only
 * if the file still names the same account, so an older answer does not overwrite a newer choice.
 */
#include "RememberedPassword.h"

#include "Keyring.h"
#include "SettingsLog.h"
#include "SettingsStore.h"

namespace {

// Said once per run: the keyring's state rarely changes while it runs.
void noteUnavailable(const QString &why)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    qCInfo(lcSettings).noquote()
        << QStringLiteral("No keyring answers (%1): the remembered password is kept in %2")
               .arg(why, SettingsStore::instance()->filePath());
}

// The file keeps the account's name; its password only while it has
// nowhere better to go. A late answer does not overwrite an account that
// was remembered since.
void keepPasswordInFile(const QString &user, const QString &password)
{
    SettingsStore *store = SettingsStore::instance();
    QString current, unused;
    store->loadAccount(current, unused);
    if (current == user)
        store->saveAccount(user, password);
}

} // namespace

RememberedPassword::RememberedPassword(const QString &serviceHost)
    : m_service(serviceHost)
{
}

void RememberedPassword::load(QString &user, QString &password) const
{
    SettingsStore *store = SettingsStore::instance();
    store->loadAccount(user, password);
    // The keyring is asked only when a user is remembered, the file holds no password for it and
    // SavePassWord is on; otherwise the file's values are the answer.
    if (!password.isEmpty() || user.isEmpty() || !store->savePassword())
        return;
    QString why;
    const Keyring::Result result = Keyring::read(m_service, user, password, why);
    if (result == Keyring::Result::Unavailable)
        noteUnavailable(why);
}

void RememberedPassword::save(const QString &user, const QString &password) const
{
    SettingsStore *store = SettingsStore::instance();
    QString previous, unused;
    store->loadAccount(previous, unused);
    // Switching accounts drops the old account's keyring entry, so only one password stays stored.
    if (!previous.isEmpty() && previous != user)
        Keyring::remove(m_service, previous);
    // The file never holds the password while the keyring takes it.
    store->saveAccount(user, QString());
    if (password.isEmpty()) {
        Keyring::remove(m_service, user);
        return;
    }
    // Until this callback runs, the file holds no password for the user; a failed write puts it
    // back there.
    Keyring::write(m_service, user, password,
                   [user, password](Keyring::Result result, const QString &why) {
                       if (result == Keyring::Result::Done)
                           return;
                       noteUnavailable(why);
                       keepPasswordInFile(user, password);
                   });
}

void RememberedPassword::moveIntoKeyring() const
{
    QString user, password;
    SettingsStore::instance()->loadAccount(user, password);
    // There is nothing to move when the file has no account or no password.
    if (user.isEmpty() || password.isEmpty())
        return;
    Keyring::write(m_service, user, password,
                   [user, password](Keyring::Result result, const QString &why) {
                       if (result != Keyring::Result::Done) {
                           noteUnavailable(why);
                           return;
                       }
                       SettingsStore *store = SettingsStore::instance();
                       QString currentUser, currentPassword;
                       store->loadAccount(currentUser, currentPassword);
                       // If the password was changed or the account switched while the write was
                       // pending, the file is left untouched.
                       if (currentUser == user && currentPassword == password) {
                           store->saveAccount(user, QString());
                           qCInfo(lcSettings) << "Moved the remembered password into the keyring";
                       }
                   });
}
