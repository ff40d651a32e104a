#include "LoginPageWindows.h"

#include "OtherLoginDlg.h"
#include "WebRegsiter.h"

namespace {

// The login dialog stays on top of other windows. A page opened over it is
// its child and comes above it; a page opened for a login dialog of another
// process (`over` is null) must stay on top itself, or it opens beneath.
void placeOverLogin(QWidget *page, const QWidget *over)
{
    if (!over)
        page->setWindowFlags(page->windowFlags() | Qt::WindowStaysOnTopHint);
}

} // namespace

void LoginPageWindows::openProviderLogin(int provider, QSize size, QWidget *over)
{
    OtherLoginDlg dialog(over, provider);
    placeOverLogin(&dialog, over);
    connect(&dialog, &OtherLoginDlg::sl_OtherLoginReply, this, &LoginPages::providerReply);
    dialog.resize(size);
    const bool answered = dialog.exec() == QDialog::Accepted;
    emit providerClosed(answered);
}

void LoginPageWindows::openRegistration(QWidget *over)
{
    if (m_registration) {
        m_registration->raise();
        m_registration->activateWindow();
        return;
    }
    WebRegsiter dialog(over);
    m_registration = &dialog;
    placeOverLogin(&dialog, over);
    connect(&dialog, &WebRegsiter::sl_RegistFinished, this, &LoginPages::registered);
    dialog.exec();
    emit registrationClosed();
}
