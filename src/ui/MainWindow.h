#pragma once

#include "CWebPage.h"
#include "SMainWindow.h"
#include "UserData.h"

#include <QMap>
#include <QPointer>

#include <memory>

class ClickedLabel;
class ClipboardParser;
class LocalLoginPages;
class DataControlClipboard;
class MessageMgr;
class MessagePopup;
class SWebBrowser;
class SettingDlg;
class TrayIcon;
class UserCenterDlg;
class QAction;
class QMenu;
class QPushButton;
class WebAxWidget;

namespace Ui {
class MainWindow;
}

// The client's one main window: five of the service's pages as tabs with
// back, forward and refresh, a status row, the title bar's login and menu
// buttons, the tray icon and menus, and the reaction to copied item links.
class MainWindow : public SMainWindow
{
    Q_OBJECT

public:
    // The pointer goes to this window point, the first tab's look-up button.
    static constexpr QPoint kLookUpButton{618, 217};
    static constexpr int kLinkPopupDelayMs = 300;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void closeWindow() override;

    // Set the stay-on-top flag, activate and show.
    void bringToFront();

    // Copies seen by the compositor's clipboard count as copies too.
    void watchCompositorClipboard(DataControlClipboard *source);

public slots:
    void st_web_CommandStateChange(int cmd, bool on);
    // Writes the address shown by the foreground web browser, if any, to the
    // debug output. Nothing is connected to it.
    void st_test();
    void CppCall(const QString &fun, const QString &param);
    void receiveMessage(const QString &message);
    void initTabButton();
    void on_FirstTabButton_clicked();
    void on_SecondTabButton_clicked();
    void on_ThirdTabButton_clicked();
    void on_FifthTabButton_clicked();
    void on_FourthTabButton_clicked();
    void on_btn_save4u_clicked();
    void on_btn_customService_clicked();
    void on_btn_fresh_clicked();
    void on_btn_forward_clicked();
    void on_btn_back_clicked();
    void st_showMainMenu();
    void st_oopenMainwindow();
    void on_btn_feedback_clicked();
    void st_openrebatoWeb();
    void st_openAbout();
    void on_btn_detail_clicked();
    void st_clipboardTextChanged(const QString &value);
    void st_popupLinkRemind(const QString &link);
    void st_settingsChange();
    void st_quitApp();
    void st_moveSelf(QPoint pos);
    void st_login();
    void st_changeUser();
    void st_userCentered(bool loadMainWindows);
    void st_userCentered();
    void st_bindFinished(void *bindInfo);
    void st_CloseUserCenterDlg();
    void st_setting();
    void st_checkForUpdate();
    void on_btn_update_clicked();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct NavigationState
    {
        bool forward = false;
        bool back = false;
    };

    void addTitleBarWidgets();
    void nameButtons();
    void createShortcuts();
    void createActions();
    void buildMainMenu(bool withChangeUser);
    void createTrayIcon();
    // Every pane's page, with "?token=" and the token when one is given, in
    // the order firstPage, secondPage, thirdPage, fourthPage, fifthPage.
    void loadPages(const QString &token);
    void connectPanes();
    void loggedInRefresh();
    void loggedOutReset();
    void closeOtherWindows();
    void scheduleAutoLogin();
    void sendFirstStartStatistics();
    // Shows the tab at `index` (its stacked page has the same index).
    void selectTab(int index);
    WebAxWidget *currentControl() const;
    void hideToTray();
    void quitApplication();

    Ui::MainWindow *ui;
    CWebPage m_webPage;
    QAction *m_userCenterAction = nullptr;
    QAction *m_settingAction = nullptr;
    QAction *m_checkUpdateAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_webAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_changeUserAction = nullptr;
    bool m_userCenterOpen = false;
    QMenu *m_mainMenu = nullptr;
    QMap<QWidget *, WebAxWidget *> m_pageControls;
    QPushButton *m_loginButton = nullptr;
    QPushButton *m_menuButton = nullptr;
    ClickedLabel *m_welcomeLabel = nullptr;
    ClickedLabel *m_userNameLabel = nullptr;
    TrayIcon *m_tray = nullptr;
    ClipboardParser *m_clipboardParser = nullptr;
    LocalLoginPages *m_loginPages;
    UserCenterDlg *m_userCenter = nullptr;
    QPointer<MessagePopup> m_linkPopup; // the one link popup, while it is open
    SettingDlg *m_settingDlg = nullptr;
    std::unique_ptr<MessageMgr> m_messageMgr;
    QMap<WebAxWidget *, NavigationState> m_navigationStates;
    UserData m_user;
};
