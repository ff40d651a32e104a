/*
 * Forwards the login dialog's requests to open a page to the web side as messages, and turns the
 * web side's answers back into the LoginPages signals. Two flags record which page was opened and
 * not yet reported closed, so that webSideEnded() can emit the closing signal the web side can no
 * longer send.
 */
#include "WebSideLoginPages.h"

#include "ClientMessages.h"
#include "WebSideLink.h"

WebSideLoginPages::WebSideLoginPages(WebSideLink *webSide, QObject *parent)
    : LoginPages(parent)
    , m_webSide(webSide)
{
}

void WebSideLoginPages::openProviderLogin(int provider, QSize size, QWidget *)
{
    // Set before sending, so that a web side that ends before it answers still leads to
    // providerClosed(false) from webSideEnded().
    m_providerOpen = true;
    m_webSide->send(ClientMessage::ToWeb::kShowProviderLogin,
                    {{QStringLiteral("provider"), provider},
                     {QStringLiteral("width"), size.width()},
                     {QStringLiteral("height"), size.height()}});
}

void WebSideLoginPages::openRegistration(QWidget *)
{
    m_registrationOpen = true;
    m_webSide->send(ClientMessage::ToWeb::kShowRegistration);
}

bool WebSideLoginPages::take(const IpcMessage &message)
{
    const auto field = [&message](const char *name) {
        return message.fields.value(QLatin1String(name));
    };
    // Only these four types are taken; any other type returns false and is left to the caller.
    if (message.type == ClientMessage::ToCore::kProviderReply) {
        emit providerReply(field("reply").toString());
    } else if (message.type == ClientMessage::ToCore::kProviderClosed) {
        m_providerOpen = false;
        emit providerClosed(field("answered").toBool());
    } else if (message.type == ClientMessage::ToCore::kRegistered) {
        emit registered(field("user").toString(), field("password").toString());
    } else if (message.type == ClientMessage::ToCore::kRegistrationClosed) {
        m_registrationOpen = false;
        emit registrationClosed();
    } else {
        return false;
    }
    return true;
}

void WebSideLoginPages::webSideEnded()
{
    // std::exchange clears the flag and returns its old value, so each open page is closed once,
    // and a second call emits nothing.
    if (std::exchange(m_providerOpen, false))
        emit providerClosed(false);
    if (std::exchange(m_registrationOpen, false))
        emit registrationClosed();
}
