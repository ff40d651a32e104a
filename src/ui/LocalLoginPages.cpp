/*
 * Runs the login's provider page and registration page as modal dialogs over `over`, relaying
 * their signals through LoginPages' own while exec() runs; each then emits a closed signal, the
 * provider's telling whether it was accepted.
 */
#include "LocalLoginPages.h"

#include "OtherLoginDlg.h"
#include "WebRegsiter.h"

void LocalLoginPages::openProviderLogin(int provider, QSize size, QWidget *over)
{
    OtherLoginDlg dialog(over, provider);
    connect(&dialog, &OtherLoginDlg::sl_OtherLoginReply, this, &LoginPages::providerReply);
    dialog.resize(size);
    const bool answered = dialog.exec() == QDialog::Accepted;
    emit providerClosed(answered);
}

void LocalLoginPages::openRegistration(QWidget *over)
{
    WebRegsiter dialog(over);
    connect(&dialog, &WebRegsiter::sl_RegistFinished, this, &LoginPages::registered);
    dialog.exec();
    emit registrationClosed();
}
