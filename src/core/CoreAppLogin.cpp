// The core's login state: logging in and out, the automatic login, the
// user centre's requests.

#include "CoreApp.h"

#include "ClientMessages.h"
#include "LoginDlg.h"
#include "MessageMgr.h"
#include "RememberedPassword.h"
#include "RequesterWindow.h"
#include "ServiceHost.h"
#include "SettingsStore.h"
#include "TrayIcon.h"
#include "UserDataFields.h"
#include "WebSideLink.h"
#include "WebSideLoginPages.h"

#include <QTimer>

// The keyring is asked after the first turn of the event loop: its answer
// may take a moment, and the main window should not wait for it.
void CoreApp::scheduleAutoLogin()
{
    const RememberedPassword remembered(ServiceHost::authority());
    remembered.moveIntoKeyring();
    if (!SettingsStore::instance()->autoLogin())
        return;
    QTimer::singleShot(0, this, [this, remembered] {
        QString user, password;
        remembered.load(user, password);
        if (!user.isEmpty() && !password.isEmpty())
            login();
    });
}

void CoreApp::login()
{
    runLoginDialog({});
}

// An account registered after the login dialog was closed is logged in all
// the same, by a login dialog of its own, as the closed one would have.
void CoreApp::logInRegistered(const QString &user, const QString &password)
{
    if (m_loginDlg)
        return; // the open dialog logs it in
    runLoginDialog([user, password](LoginDlg *dialog) { dialog->logInRegistered(user, password); });
}

void CoreApp::runLoginDialog(const std::function<void(LoginDlg *)> &whenShown)
{
    if (m_loginDlg) {
        m_loginDlg->raise();
        m_loginDlg->activateWindow();
        return;
    }
    LoginDlg dialog(nullptr, m_loginPages);
    RequesterWindow::placeAbove(&dialog, m_request);
    if (whenShown)
        QTimer::singleShot(0, &dialog, [&dialog, whenShown] { whenShown(&dialog); });
    m_loginDlg = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_loginDlg = nullptr;
    if (accepted)
        loggedIn(dialog.userData());
}

void CoreApp::changeUser()
{
    tellWebSide(ClientMessage::ToWeb::kCloseOtherWindows);
    loggedOut();
    login();
}

void CoreApp::openUserCentre(bool personalTab)
{
    if (m_user.username.isEmpty())
        login();
    if (m_user.username.isEmpty())
        return;
    m_webSide->send(ClientMessage::ToWeb::kShowUserCentre,
                    {{QStringLiteral("personalTab"), personalTab}});
}

void CoreApp::loggedIn(const UserData &user)
{
    m_user = user;
    m_tray->setChangeUserShown(true);
    m_messageMgr->start(m_user);
    tellWebSide(ClientMessage::ToWeb::kUser, UserDataFields::toFields(m_user));
}

void CoreApp::loggedOut()
{
    m_user = UserData();
    SettingsStore::instance()->setAutoLogin(false);
    m_tray->setChangeUserShown(false);
    m_messageMgr->stop();
    tellWebSide(ClientMessage::ToWeb::kUser, UserDataFields::toFields(m_user));
}

// The web side has already shown the new figures; the message popups
// start over with them.
void CoreApp::takeBoundAccount(const UserData &bound)
{
    if (m_user.username.isEmpty())
        return;
    m_user.alipay_id = bound.alipay_id;
    m_user.alipay_name = bound.alipay_name;
    m_user.jinri = bound.jinri;
    m_user.weijiesuan = bound.weijiesuan;
    m_user.gongjiesheng = bound.gongjiesheng;
    m_user.level = bound.level;
    m_user.score = bound.score;
    m_user.bind = true;
    m_messageMgr->start(m_user);
}
