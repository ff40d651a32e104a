#pragma once

#include "LoginPages.h"

struct IpcMessage;
class WebSideLink;

// The login's pages shown by the web side: the requests go over the link,
// the answers come back through take(). A web side that ends while a page
// is open closes that page, as far as the login dialog can tell.
class WebSideLoginPages : public LoginPages
{
    Q_OBJECT

public:
    explicit WebSideLoginPages(WebSideLink *webSide, QObject *parent = nullptr);

    void openProviderLogin(int provider, QSize size, QWidget *over) override;
    void openRegistration(QWidget *over) override;

    // Turns a message of the web side into the signal it stands for; false
    // for a message that is not the pages'.
    bool take(const IpcMessage &message);
    void webSideEnded();

private:
    WebSideLink *m_webSide;
    bool m_providerOpen = false;
    bool m_registrationOpen = false;
};
