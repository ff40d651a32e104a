#pragma once

#include "LoginPages.h"

#include <QPointer>

class WebRegsiter;

// The login's pages as modal dialogs of this process, above the login
// dialog: OtherLoginDlg and WebRegsiter.
class LoginPageWindows : public LoginPages
{
    Q_OBJECT

public:
    using LoginPages::LoginPages;

    void openProviderLogin(int provider, QSize size, QWidget *over) override;
    // A registration page that is open comes to the front instead.
    void openRegistration(QWidget *over) override;

private:
    QPointer<WebRegsiter> m_registration;
};
