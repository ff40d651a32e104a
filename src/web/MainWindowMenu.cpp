// The main window beside the desktop: its menu, bringing it to the front,
// closing and quitting.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "FCloseQuestionDlg.h"
#include "SettingsStore.h"
#include "SkinPath.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QWindow>

namespace {
enum CloseMode
{
    Quit = 0,
    HideInTray = 1
};
} // namespace

void MainWindow::createActions()
{
    const auto action = [this](const char *icon, const QString &text) {
        return new QAction(QIcon(skinFile(QLatin1String(icon))), text, this);
    };
    m_userCenterAction = action("menu_icon1.png", tr("用户中心"));
    m_settingAction = action("menu_setting.png", tr("系统设置"));
    m_checkUpdateAction = action("menu_checkforupdate.png", tr("检查更新"));
    m_helpAction = action("menu_help.png", tr("在线帮助"));
    m_webAction = action("menu_web.png", tr("瑞返宝网站"));
    m_aboutAction = action("menu_about.png", tr("关于我们"));
    m_quitAction = action("menu_icon3.png", tr("退出"));
    m_changeUserAction = action("menu_icon4.png", tr("更改用户"));

    connect(m_userCenterAction, &QAction::triggered, this, &MainWindow::st_userCentered);
    connect(m_changeUserAction, &QAction::triggered, this, &MainWindow::changeUserRequested);
    connect(m_settingAction, &QAction::triggered, this, &MainWindow::st_setting);
    connect(m_checkUpdateAction, &QAction::triggered, this, &MainWindow::st_checkForUpdate);
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::on_btn_customService_clicked);
    connect(m_webAction, &QAction::triggered, this, &MainWindow::st_openrebatoWeb);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::st_openAbout);
    connect(m_quitAction, &QAction::triggered, this, &MainWindow::st_quitApp);
}

void MainWindow::buildMainMenu(bool withChangeUser)
{
    if (!m_mainMenu)
        m_mainMenu = new QMenu(this);
    m_mainMenu->clear();
    m_mainMenu->addAction(m_userCenterAction);
    if (withChangeUser)
        m_mainMenu->addAction(m_changeUserAction);
    m_mainMenu->addSeparator();
    m_mainMenu->addActions(
        {m_settingAction, m_checkUpdateAction, m_helpAction, m_webAction, m_aboutAction});
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(m_quitAction);
}

void MainWindow::st_showMainMenu()
{
    m_userCenterAction->setEnabled(!m_userCenterOpen);
    m_mainMenu->move(m_menuButton->mapToGlobal(QPoint(0, 22)));
    m_mainMenu->show();
}

// Bringing to front twice in a row (a double click that also delivers a
// click) changes nothing the second time.
void MainWindow::bringToFront()
{
    setStaysOnTop(true);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    activateWindow();
    show();
}

// On top only until the user turns to another window.
bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        setStaysOnTop(false);
    return SMainWindow::event(event);
}

// QWidget::setWindowFlags() would destroy the native window and make a new
// one, with a new id, shown again and given the focus: the flag is changed
// on the window the desktop knows instead.
void MainWindow::setStaysOnTop(bool onTop)
{
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == windowFlags())
        return;
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
}

void MainWindow::closeWindow()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    SettingsStore *store = SettingsStore::instance();
    if (store->closeQuestion()) {
        FCloseQuestionDlg question(m_trayShown, this);
        if (question.exec() != QDialog::Accepted) {
            event->ignore();
            return;
        }
    }
    if (store->closeMode() == HideInTray) {
        closeToBackground();
        event->ignore();
        return;
    }
    hide();
    emit quitRequested();
}

// Hidden, with or without a tray: the tray icon, a second start, a copied
// link or the menu's launcher bring it back, and the web side can end
// once nothing of it shows.
void MainWindow::closeToBackground()
{
    hide();
    emit closedToBackground();
}

void MainWindow::st_quitApp()
{
    hide();
    emit quitRequested();
}
