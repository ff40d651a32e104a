#pragma once

#include "LoginPages.h"

// The login's pages as modal dialogs of this process, above the login
// dialog: OtherLoginDlg and WebRegsiter.
class LoginPageWindows : public LoginPages
{
    Q_OBJECT

public:
    using LoginPages::LoginPages;

    void openProviderLogin(int provider, QSize size, QWidget *over) override;
    void openRegistration(QWidget *over) override;
};
