#pragma once

#include "SDialog.h"
#include "UserData.h"

namespace Ui {
class LoginDlg;
}

class LoginPages;
class RetryTimer;

// Logging in: with a service account (user name and password sent to the
// service), through another provider's account, or with a newly registered
// account. Accepted once the user record (and the avatar, when the account
// has one) is in; the caller then takes userData(). The automatic login with
// the remembered account waits for the service: a request that reached no
// service is sent again after a growing delay, until it is answered or the
// user takes over. The provider logins and the registration open through
// `pages`; without it their buttons are off.
class LoginDlg : public SDialog
{
    Q_OBJECT

public:
    explicit LoginDlg(QWidget *parent = nullptr, LoginPages *pages = nullptr);
    ~LoginDlg() override;

    UserData userData() const { return m_user; }
    // Logs in with a newly registered account, as if it had been typed.
    void logInRegistered(const QString &user, const QString &password)
    {
        st_registFinished(user, password);
    }

private slots:
    void on_btn_login_clicked();
    void st_loginAutomatically();
    void st_stopAutomaticLogin();
    void on_QQLoginBtn_clicked();
    void on_autoLoginCheckBtn_clicked(bool check);
    void on_taobaoLoginBtn_clicked();
    void st_moveSelf(QPoint pos);
    void st_OtherLoginReply(const QString &reply);
    void st_getUserInfoFinished(uint id, bool succeed, const QByteArray &byteArray);
    void st_getPictureFinished(uint id, bool succeed, const QPixmap &pixmap);
    void on_registerBtn_clicked();
    void st_registFinished(const QString &strUsername, const QString &strPassword);
    void on_findPswBtn_clicked();
    void on_sinaLoginBtn_clicked();
    void on_JFBLoginBtn_clicked();

private:
    void sendLogin();
    void connectPages();
    void loginWithProvider(int type, QSize size);
    // The reply names a user: read it, then fetch the avatar or finish.
    bool takeReply(const QString &reply);
    void fetchAvatarOrFinish();
    void finishLogin();
    void showLoginFailed();

    Ui::LoginDlg *ui;
    uint m_requestId = 0;
    UserData m_user;
    bool m_noSave = true;
    bool m_automatic = false;   // the running login is the automatic one
    bool m_unreachable = false; // the last request reached no service
    RetryTimer *m_autoRetry;
    LoginPages *m_pages;
};
