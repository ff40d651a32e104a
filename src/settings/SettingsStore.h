#pragma once

#include "SettingKey.h"

#include <QString>

#include <memory>

class AutoStart;
class QSettings;

// The client's persistent options: "settings.ini" in the per-user settings
// folder, and the platform's auto-start mechanism. One process-wide object,
// created on first use and never destroyed. Getters return the stored value
// or the default; setters write one option.
//
// Every write reaches the file soon after (once per batch of writes made in
// one turn of the event loop) and at the latest when the application quits.
class SettingsStore
{
public:
    static SettingsStore *instance();

    // The per-user folder of the client's files: "%APPDATA%/rebato" on
    // Windows, "$XDG_CONFIG_HOME/rebato" elsewhere. Created, private to the
    // user, on first use of the store.
    static QString folder();
    QString filePath() const;

    void saveAccount(const QString &user, const QString &password);
    void loadAccount(QString &user, QString &password) const;

    bool savePassword() const;
    void setSavePassword(bool on);
    bool autoLogin() const;
    void setAutoLogin(bool on);
    bool autoStart() const;
    void setAutoStart(bool on);
    bool windowTop() const;
    void setWindowTop(bool on);
    bool autoHide() const;
    void setAutoHide(bool on);
    // 0 quits the application when the main window is closed, 1 hides it.
    int closeMode() const;
    void setCloseMode(int mode);
    // 0 fills the main window's search box, 1 pops the link popup, 2 nothing.
    int copyUrlMode() const;
    void setCopyUrlMode(int mode);
    bool displayAndMoveSearchBt() const;
    void setDisplayAndMoveSearchBt(bool on);
    bool closeQuestion() const;
    void setCloseQuestion(bool on);
    bool firstRun() const;
    void setFirstRun(bool on);
    // At least one second; a value that is not a positive number gives the
    // default.
    int messageIntervalSeconds() const;
    void setMessageIntervalSeconds(int seconds);
    // How long the page windows' process stays after its last window was
    // hidden; 0: for good. A value that is not a number gives the default.
    int webIdleExitSeconds() const;
    void setWebIdleExitSeconds(int seconds);
    bool noTrayNoticeShown() const;
    void setNoTrayNoticeShown(bool shown);

    // Writes pending changes to the file now and reads what another
    // process wrote to it since.
    void sync();

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

private:
    SettingsStore();
    ~SettingsStore();

    QVariant value(SettingKey key) const;
    void setValue(SettingKey key, const QVariant &value);
    void scheduleSync();

    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<AutoStart> m_autoStart;
    bool m_syncScheduled = false;
};
