// The main window's login state: logging in and out, the user centre, and
// the pages' requests for both.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ClickedLabel.h"
#include "LocalLoginPages.h"
#include "LoginDlg.h"
#include "MessageMgr.h"
#include "RememberedPassword.h"
#include "SWebBrowser.h"
#include "ServiceHost.h"
#include "SettingsStore.h"
#include "TrayIcon.h"
#include "UserCenterDlg.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

// The keyring is asked once the window is up: its answer may take a moment.
void MainWindow::scheduleAutoLogin()
{
    const RememberedPassword remembered(ServiceHost::authority());
    // This runs before the auto-login setting is read, so it happens whether or not auto login is
    // on.
    remembered.moveIntoKeyring();
    if (!SettingsStore::instance()->autoLogin())
        return;
    // With zero delay the lambda runs from the event loop after this call has returned.
    // `remembered` is captured by copy because the local is gone by then.
    QTimer::singleShot(0, this, [this, remembered] {
        QString user, password;
        remembered.load(user, password);
        // Only a stored user and password together open the login dialog; the user still sees it
        // and may cancel.
        if (!user.isEmpty() && !password.isEmpty())
            st_login();
    });
}

void MainWindow::st_login()
{
    LoginDlg login(nullptr, m_loginPages);
    // A cancelled dialog leaves m_user and the pages exactly as they were.
    if (login.exec() != QDialog::Accepted)
        return;
    m_user = login.userData();
    loggedInRefresh();
}

void MainWindow::st_changeUser()
{
    // Order matters: other top-level windows close first, then the reset reloads the pages without
    // a token and turns auto login off, and only then is the login asked. Cancelling it leaves
    // nobody logged in.
    closeOtherWindows();
    loggedOutReset();
    st_login();
}

void MainWindow::st_userCentered()
{
    st_userCentered(false);
}

void MainWindow::on_FourthTabButton_clicked()
{
    st_userCentered(true);
}

void MainWindow::on_btn_save4u_clicked()
{
    st_userCentered(true);
}

// With `loadMainWindows` the personal tab is shown, otherwise the user
// centre dialog; both only for a logged-in user, who is asked to log in
// first.
void MainWindow::st_userCentered(bool loadMainWindows)
{
    closeOtherWindows();
    if (m_user.username.isEmpty())
        st_login();
    // Checked again because the login dialog opened above may have been cancelled.
    if (m_user.username.isEmpty())
        return;

    if (loadMainWindows) {
        selectTab(3);
        return;
    }
    // The page is reloaded with the token even when the dialog is already open; the running exec()
    // then keeps showing it.
    m_userCenter->loadPage(m_user.token);
    if (m_userCenterOpen)
        return;
    // exec() runs its own event loop, so a nested call could reach here again. The flag stops a
    // second exec() of the same dialog. It is cleared on rejection or by st_CloseUserCenterDlg.
    m_userCenterOpen = true;
    const int result = m_userCenter->exec();
    if (result != QDialog::Accepted) {
        m_userCenterOpen = false;
    } else if (!m_userCenter->stay()) { // the user centre's quit button
        loggedOutReset();
        st_login();
    }
}

void MainWindow::st_CloseUserCenterDlg()
{
    m_userCenterOpen = false;
}

void MainWindow::st_bindFinished(void *bindInfo)
{
    // `bindInfo` must point at a live BindInfo; it is cast without a check. Only the account and
    // figure fields are copied, and the token and user name stay.
    const auto *bound = static_cast<const BindInfo *>(bindInfo);
    m_user.alipay_id = bound->alipay_id;
    m_user.alipay_name = bound->alipay_name;
    m_user.jinri = bound->jinri;
    m_user.weijiesuan = bound->weijiesuan;
    m_user.gongjiesheng = bound->gongjiesheng;
    m_user.level = bound->level;
    m_user.score = bound->score;
    m_user.bind = true;
    loggedInRefresh();
}

void MainWindow::CppCall(const QString &fun, const QString &)
{
    // The parameter is ignored, and any other function name does nothing.
    if (fun == QLatin1String("OpenLoginWindow"))
        st_login();
    else if (fun == QLatin1String("OpenBindWindow"))
        st_userCentered(false);
}

void MainWindow::closeOtherWindows()
{
    // Closing one window may delete another, so pointers are collected first and each is checked
    // before it is closed.
    QList<QPointer<QWidget>> others;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != this)
            others.append(widget);
    }
    for (const QPointer<QWidget> &widget : std::as_const(others)) {
        if (widget)
            widget->close();
    }
}

void MainWindow::loggedInRefresh()
{
    loadPages(m_user.token);
    m_loginButton->hide();
    m_welcomeLabel->show();
    m_userNameLabel->setText(m_user.username);
    m_userNameLabel->show();
    ui->btn_save4u->setText(
        tr("已为您节省：%1元").arg(QString::number(double(m_user.gongjiesheng), 'g', 6)));
    buildMainMenu(true);
    m_tray->setChangeUserShown(true);
    m_messageMgr->start(m_user);
}

void MainWindow::loggedOutReset()
{
    // The pages reload without a token before the user is cleared.
    loadPages(QString());
    m_user = UserData();
    m_loginButton->show();
    m_welcomeLabel->hide();
    m_userNameLabel->setText(QString());
    m_userNameLabel->hide();
    ui->btn_save4u->setText(tr("您尚未登录，请点击此处登录"));
    // Logging out switches auto login off, so the next start does not log back in by itself.
    SettingsStore::instance()->setAutoLogin(false);
    buildMainMenu(false);
    m_tray->setChangeUserShown(false);
    m_messageMgr->stop();
}
