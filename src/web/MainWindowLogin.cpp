// The main window's login state: who is shown as logged in, the user
// centre, and the pages' requests for both.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ClickedLabel.h"
#include "OwnedWindows.h"
#include "SWebBrowser.h"
#include "UserCenterDlg.h"

#include <QPushButton>

void MainWindow::setUser(const UserData &user)
{
    m_user = user;
    if (m_user.username.isEmpty())
        loggedOutReset();
    else
        loggedInRefresh();
}

void MainWindow::st_login()
{
    emit loginRequested();
}

void MainWindow::st_changeUser()
{
    emit changeUserRequested();
}

void MainWindow::st_userCentered()
{
    emit userCentreRequested(false);
}

void MainWindow::on_FourthTabButton_clicked()
{
    emit userCentreRequested(true);
}

void MainWindow::on_btn_save4u_clicked()
{
    on_FourthTabButton_clicked();
}

// Only for a logged-in user: the caller has asked for a login first.
void MainWindow::openUserCentre(bool personalTab)
{
    if (m_user.username.isEmpty())
        return;
    if (personalTab) {
        selectTab(3);
        return;
    }
    UserCenterDlg *centre = userCentre();
    centre->loadPage(m_user.token);
    if (m_userCenterOpen)
        return;
    m_userCenterOpen = true;
    emit userCentreShown(true);
    const int result = centre->exec();
    m_userCenterOpen = false;
    emit userCentreShown(false);
    if (result == QDialog::Accepted && !centre->stay()) // the quit button
        emit userCentreQuit();
}

// Made when first opened: a page of its own that most runs never show.
UserCenterDlg *MainWindow::userCentre()
{
    if (!m_userCenter) {
        m_userCenter = new UserCenterDlg(this);
        connect(m_userCenter, &UserCenterDlg::bindFinished, this, &MainWindow::st_bindFinished);
        connect(m_userCenter, &UserCenterDlg::closeUserCenterDlg, this,
                &MainWindow::st_CloseUserCenterDlg);
    }
    return m_userCenter;
}

void MainWindow::st_CloseUserCenterDlg()
{
    m_userCenterOpen = false;
}

void MainWindow::st_bindFinished(void *bindInfo)
{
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
    emit accountBound(m_user);
}

void MainWindow::CppCall(const QString &fun, const QString &)
{
    if (fun == QLatin1String("OpenLoginWindow"))
        st_login();
    else if (fun == QLatin1String("OpenBindWindow"))
        st_userCentered();
}

void MainWindow::closeDialogs()
{
    closeOwnedWindows(this);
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
}

void MainWindow::loggedOutReset()
{
    loadPages(QString());
    m_loginButton->show();
    m_welcomeLabel->hide();
    m_userNameLabel->setText(QString());
    m_userNameLabel->hide();
    ui->btn_save4u->setText(tr("您尚未登录，请点击此处登录"));
    buildMainMenu(false);
}
