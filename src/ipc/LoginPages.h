#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// The login's windows that show the service's pages: the login through
// another provider's account and the registration. The login dialog asks
// for them here and hears the outcome; which process shows them is the
// implementer's affair.
class LoginPages : public QObject
{
    Q_OBJECT

public:
    // The providers, in the numbering of the provider login's page types.
    enum Provider
    {
        QQ = 0,
        Taobao = 1,
        SinaWeibo = 2,
        Alipay = 3
    };

    using QObject::QObject;

    // Shows the provider's login page at `size`, above `over` where the
    // windows share a process. Ends with providerReply() when the page
    // hands over a login reply, then providerClosed().
    virtual void openProviderLogin(int provider, QSize size, QWidget *over) = 0;
    // Shows the registration page. Ends with registered() for a new
    // account, then registrationClosed().
    virtual void openRegistration(QWidget *over) = 0;

signals:
    void providerReply(const QString &reply);
    // `answered`: a reply came before the page closed.
    void providerClosed(bool answered);
    void registered(const QString &user, const QString &password);
    void registrationClosed();
};
