#pragma once

#include "CWebPage.h"
#include "SMainWindow.h"
#include "UserData.h"

#include <QMap>

class ClickedLabel;
class SWebBrowser;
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
// buttons, and the user centre. Who is logged in is told (setUser); the
// login, the settings, the update check, a change of user and quitting are
// asked for with signals.
class MainWindow : public SMainWindow
{
    Q_OBJECT

public:
    // The pointer goes to this window point, the first tab's look-up button.
    static constexpr QPoint kLookUpButton{618, 217};
    // How often, and how far apart, a copied link is offered to a search
    // box whose page is still loading.
    static constexpr int kSearchBoxTries = 50;
    static constexpr int kSearchBoxRetryMs = 200;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void closeWindow() override;

    // Set the stay-on-top flag, activate and show.
    void bringToFront();

    // Nobody when the user name is empty: the pages without a token.
    void setUser(const UserData &user);
    const UserData &user() const { return m_user; }
    // The personal tab, or the user centre dialog for the logged-in user.
    // The caller closes what should not stay open beside it.
    void openUserCentre(bool personalTab);
    // A copied link into the first tab's search box; with `moveButton` the
    // window comes up with the pointer on the look-up button.
    void fillSearchBox(const QString &link, bool moveButton);
    // The user centre and the close question, when they are open.
    void closeDialogs();
    // Whether the client's icon is in a tray: without one, closing to the
    // tray is offered as going on in the background.
    void setTrayShown(bool shown) { m_trayShown = shown; }

signals:
    void loginRequested();
    void userCentreRequested(bool personalTab);
    void userCentreShown(bool open);
    // The user centre's quit button: log out, then log in.
    void userCentreQuit();
    // An Alipay account was bound: the user with the new figures.
    void accountBound(const UserData &user);
    void changeUserRequested();
    void settingsRequested();
    void updateCheckRequested();
    // Quit the client (the menu's quit, or closing with "quit" chosen).
    void quitRequested();
    // Closed with "to the tray" chosen: the client goes on without it.
    void closedToBackground();

public slots:
    void st_web_CommandStateChange(int cmd, bool on);
    void CppCall(const QString &fun, const QString &param);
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
    void on_btn_feedback_clicked();
    void st_openrebatoWeb();
    void st_openAbout();
    void on_btn_detail_clicked();
    void st_quitApp();
    void st_moveSelf(QPoint pos);
    void st_login();
    void st_changeUser();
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
    void setStaysOnTop(bool onTop);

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
    // Every pane's page, with "?token=" and the token when one is given, in
    // the order firstPage, secondPage, thirdPage, fourthPage, fifthPage.
    void loadPages(const QString &token);
    void connectPanes();
    void loggedInRefresh();
    void loggedOutReset();
    // Shows the tab at `index` (its stacked page has the same index).
    void selectTab(int index);
    WebAxWidget *currentControl() const;
    void closeToBackground();
    UserCenterDlg *userCentre();
    void putLinkIntoSearchBox(const QString &link, int triesLeft);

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
    bool m_trayShown = true;
    QMenu *m_mainMenu = nullptr;
    QMap<QWidget *, WebAxWidget *> m_pageControls;
    QPushButton *m_loginButton = nullptr;
    QPushButton *m_menuButton = nullptr;
    ClickedLabel *m_welcomeLabel = nullptr;
    ClickedLabel *m_userNameLabel = nullptr;
    UserCenterDlg *m_userCenter = nullptr;
    QString m_searchBoxLink; // the latest copied link for the search box
    QMap<WebAxWidget *, NavigationState> m_navigationStates;
    UserData m_user;
};
