#pragma once

#include "IpcMessage.h"
#include "UserData.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ClipboardParser;
class DataControlClipboard;
class LoginDlg;
class MessageMgr;
class WebSideLoginPages;
class SettingDlg;
class SMessageBox;
class TrayIcon;
class WebSideLink;

// The part of the client that runs all the time, without the web engine:
// the tray icon and its menu, the clipboard watch, the login state with the
// login dialog and the automatic login, the message popups, the settings
// and update dialogs and the first start's statistics. What shows the
// service's pages (the main window, the link popup, the user centre, the
// provider login and registration pages) is the web side, reached through
// `webSide`; it is started when one of its windows must show.
class CoreApp : public QObject
{
    Q_OBJECT

public:
    // A link popup shows this long after the copy, so that a link copied
    // twice in a row (some programs set the clipboard twice) shows once.
    static constexpr int kLinkPopupDelayMs = 300;

    explicit CoreApp(WebSideLink *webSide, QObject *parent = nullptr);
    ~CoreApp() override;

    // Copies seen by the compositor's clipboard count as copies too.
    void watchCompositorClipboard(DataControlClipboard *source);

    const UserData &user() const { return m_user; }
    TrayIcon *trayIcon() const { return m_tray; }
    // Made when the settings are first opened.
    SettingDlg *settingDlg() const { return m_settingDlg.get(); }

public slots:
    void showMainWindow();
    // The login dialog (the one that is open, if any).
    void login();
    void changeUser();
    // Asks for a login first when nobody is logged in.
    void openUserCentre(bool personalTab);
    void openSettings();
    void checkForUpdate();
    // Ends the client, the web side included.
    void quit();
    // Writes the address shown by the foreground web browser, if any, to the
    // debug output. Nothing is connected to it.
    void logForegroundBrowserAddress();

signals:
    // The client begins to end.
    void quitting();

private:
    void createTrayIcon();
    static IpcMessage trayShown(bool shown);
    void tellGoingOnWithoutTray();
    void onWebMessage(const IpcMessage &message);
    void onWebSideEnded(bool expected);
    // The web side cannot start: said in a window of the core, raised
    // again for every request that needed it.
    void showWebSideUnavailable(const QString &why);
    void onLinkCopied(const QString &link);
    static IpcMessage searchBoxFill(const QString &link, bool moveButton);
    void runLoginDialog(const std::function<void(LoginDlg *)> &whenShown);
    void logInRegistered(const QString &user, const QString &password);
    void loggedIn(const UserData &user);
    void loggedOut();
    void takeBoundAccount(const UserData &bound);
    // Sends a state message only to a web side that is there: one that
    // starts later is greeted with the whole state.
    void tellWebSide(const QString &type, const QJsonObject &fields = {});
    void scheduleAutoLogin();
    void sendFirstStartStatistics();

    WebSideLink *m_webSide;
    TrayIcon *m_tray = nullptr;
    ClipboardParser *m_clipboardParser;
    std::unique_ptr<MessageMgr> m_messageMgr;
    std::unique_ptr<SettingDlg> m_settingDlg;
    WebSideLoginPages *m_loginPages;
    QPointer<LoginDlg> m_loginDlg;          // while it is open
    QPointer<SMessageBox> m_unavailableBox; // while it is open
    bool m_userCentreOpen = false;
    // The latest link copied for the search box without showing the
    // window: every new web side's main window gets it.
    QString m_searchBoxLink;
    // The fields of the web side's request being handled.
    QJsonObject m_request;
    UserData m_user;
};
