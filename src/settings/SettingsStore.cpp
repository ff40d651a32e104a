/*
 * Backs the process-wide settings object: an INI file under the user's settings folder, read and
 * written through one QSettings, plus the platform's auto-start object. Every option goes through
 * the key table, so a getter returns the stored value or the table's default. Setters mark the
 * file for writing, and the writes are batched into one sync on the next event-loop turn. A hook
 * on application quit writes whatever remains.
 */
#include "SettingsStore.h"

#include "AutoStart.h"
#include "SettingsLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The settings file keeps the remembered password, so it and its folder are
// readable by the user only. QSettings rewrites the file through a
// temporary file that takes over the permissions of the existing one.
void preparePrivateFile(const QString &folder, const QString &file)
{
    // mkpath also succeeds when the folder already exists, and the permissions are set either way,
    // so an existing wider folder is narrowed too.
    if (!QDir().mkpath(folder))
        qCWarning(lcSettings) << "Cannot create the settings folder" << folder;
    QFile::setPermissions(folder, kOwnerOnlyFolder);

    QFile settingsFile(file);
    // An empty file is created first so that its permissions can be set before QSettings ever
    // writes a password into it.
    if (!settingsFile.exists() && !settingsFile.open(QIODevice::WriteOnly))
        qCWarning(lcSettings) << "Cannot create" << file << settingsFile.errorString();
    settingsFile.close();
    QFile::setPermissions(file, kOwnerOnlyFile);
}

} // namespace

SettingsStore *SettingsStore::instance()
{
    // A function-local static, so creation happens only once, even if the first calls come from
    // several threads.
    static SettingsStore *store = new SettingsStore;
    return store;
}

QString SettingsStore::folder()
{
    // The folder of the user's INI settings (the roaming application data on
    // Windows, the XDG configuration folder elsewhere) plus "/rebato".
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, QString(), QString());
    return QFileInfo(probe.fileName()).absolutePath() + QStringLiteral("/rebato");
}

SettingsStore::SettingsStore()
    : m_autoStart(createPlatformAutoStart())
{
    const QString folderPath = folder();
    const QString file = folderPath + QStringLiteral("/settings.ini");
    preparePrivateFile(folderPath, file);
    // Opened only after preparePrivateFile, so the first write lands in a file that is already
    // owner-only.
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);

    // Without an application object there is no quit hook, and scheduleSync then writes at once
    // instead. The QSettings object is the connection's context, so the hook goes away with it.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_settings.get(), [this] { sync(); });
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const
{
    return m_settings->fileName();
}

QVariant SettingsStore::value(SettingKey key) const
{
    const SettingDefinition &definition = settingDefinition(key);
    // A key absent from the file gives the table's default, which is not written back.
    return m_settings->value(QLatin1String(definition.name), definition.defaultValue);
}

void SettingsStore::setValue(SettingKey key, const QVariant &value)
{
    m_settings->setValue(QLatin1String(settingDefinition(key).name), value);
    scheduleSync();
}

void SettingsStore::scheduleSync()
{
    if (!QCoreApplication::instance()) {
        sync();
        return;
    }
    // Writes made within one event-loop turn share a single timer: saveAccount's two setValue
    // calls, for example, lead to one sync.
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, m_settings.get(), [this] { sync(); });
}

void SettingsStore::sync()
{
    // The flag is cleared first, so a setValue made after this point schedules a new sync.
    m_syncScheduled = false;
    m_settings->sync();
    // A failed write is only logged.
    if (m_settings->status() != QSettings::NoError)
        qCWarning(lcSettings) << "Cannot write" << m_settings->fileName();
}

void SettingsStore::saveAccount(const QString &user, const QString &password)
{
    setValue(SettingKey::Id, user);
    setValue(SettingKey::PassWord, password);
}

void SettingsStore::loadAccount(QString &user, QString &password) const
{
    user = value(SettingKey::Id).toString();
    password = value(SettingKey::PassWord).toString();
}

bool SettingsStore::savePassword() const
{
    return value(SettingKey::SavePassWord).toBool();
}
void SettingsStore::setSavePassword(bool on)
{
    setValue(SettingKey::SavePassWord, on);
}
bool SettingsStore::autoLogin() const
{
    return value(SettingKey::AutoLogin).toBool();
}
void SettingsStore::setAutoLogin(bool on)
{
    setValue(SettingKey::AutoLogin, on);
}
bool SettingsStore::autoStart() const
{
    // Auto-start is never stored in the INI file; it is read from and written to the platform
    // object.
    return m_autoStart->isEnabled();
}
void SettingsStore::setAutoStart(bool on)
{
    m_autoStart->setEnabled(on);
}
bool SettingsStore::windowTop() const
{
    return value(SettingKey::WindowTop).toBool();
}
void SettingsStore::setWindowTop(bool on)
{
    setValue(SettingKey::WindowTop, on);
}
bool SettingsStore::autoHide() const
{
    return value(SettingKey::AutoHide).toBool();
}
void SettingsStore::setAutoHide(bool on)
{
    setValue(SettingKey::AutoHide, on);
}
int SettingsStore::closeMode() const
{
    return value(SettingKey::CloseMode).toInt();
}
void SettingsStore::setCloseMode(int mode)
{
    setValue(SettingKey::CloseMode, mode);
}
int SettingsStore::copyUrlMode() const
{
    return value(SettingKey::CopyUrlMode).toInt();
}
void SettingsStore::setCopyUrlMode(int mode)
{
    setValue(SettingKey::CopyUrlMode, mode);
}

bool SettingsStore::displayAndMoveSearchBt() const
{
    return value(SettingKey::DisplayAndMoveSearchBt).toBool();
}

void SettingsStore::setDisplayAndMoveSearchBt(bool on)
{
    setValue(SettingKey::DisplayAndMoveSearchBt, on);
}

bool SettingsStore::closeQuestion() const
{
    return value(SettingKey::CloseQuestion).toBool();
}
void SettingsStore::setCloseQuestion(bool on)
{
    setValue(SettingKey::CloseQuestion, on);
}
bool SettingsStore::firstRun() const
{
    return value(SettingKey::FirstRun).toBool();
}
void SettingsStore::setFirstRun(bool on)
{
    setValue(SettingKey::FirstRun, on);
}
bool SettingsStore::noTrayNoticeShown() const
{
    return value(SettingKey::NoTrayNoticeShown).toBool();
}
void SettingsStore::setNoTrayNoticeShown(bool shown)
{
    setValue(SettingKey::NoTrayNoticeShown, shown);
}
int SettingsStore::messageIntervalSeconds() const
{
    bool number = false;
    // Example: a stored "abc" or "0" gives the default 300, while "120" gives 120.
    const int seconds = value(SettingKey::MessageIntervalSeconds).toInt(&number);
    if (number && seconds > 0)
        return seconds;
    return settingDefinition(SettingKey::MessageIntervalSeconds).defaultValue.toInt();
}
void SettingsStore::setMessageIntervalSeconds(int seconds)
{
    setValue(SettingKey::MessageIntervalSeconds, seconds);
}

int SettingsStore::webIdleExitSeconds() const
{
    bool number = false;
    const int seconds = value(SettingKey::WebIdleExitSeconds).toInt(&number);
    // Unlike the message interval, 0 is accepted here; "-5" or "abc" gives the default 60.
    if (number && seconds >= 0)
        return seconds;
    return settingDefinition(SettingKey::WebIdleExitSeconds).defaultValue.toInt();
}

void SettingsStore::setWebIdleExitSeconds(int seconds)
{
    setValue(SettingKey::WebIdleExitSeconds, seconds);
}
