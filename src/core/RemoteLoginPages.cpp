/*
 * Passes requests to open a provider's login page or the registration page to the web side as
 * messages, and turns the web side's replies back into LoginPages signals. take() is given each
 * incoming message and reports whether it handled it. m_providerOpen and m_registrationOpen record
 * which pages are open, so that webSideEnded() can emit the closing signal for a page the web side
 * can no longer close itself.
 */
#include "RemoteLoginPages.h"

#include "ClientMessages.h"
#include "WebSideLink.h"

RemoteLoginPages::RemoteLoginPages(WebSideLink *webSide, QObject *parent)
    : LoginPages(parent)
    , m_webSide(webSide)
{
}

void RemoteLoginPages::openProviderLogin(int provider, QSize size, QWidget *)
{
    // Set before sending, so that if the web side ends from here on, webSideEnded() still reports
    // this page as closed.
    m_providerOpen = true;
    m_webSide->send(ClientMessage::kOpenProviderLogin, {{QStringLiteral("provider"), provider},
                                                        {QStringLiteral("width"), size.width()},
                                                        {QStringLiteral("height"), size.height()}});
}

void RemoteLoginPages::openRegistration(QWidget *)
{
    m_registrationOpen = true;
    m_webSide->send(ClientMessage::kOpenRegistration);
}

bool RemoteLoginPages::take(const IpcMessage &message)
{
    // A field missing from the message gives an undefined QJsonValue, which reads as an empty
    // string or false.
    const auto field = [&message](const char *name) {
        return message.fields.value(QLatin1String(name));
    };
    if (message.type == ClientMessage::kProviderReply) {
        emit providerReply(field("reply").toString());
    } else if (message.type == ClientMessage::kProviderClosed) {
        m_providerOpen = false;
        emit providerClosed(field("answered").toBool());
    } else if (message.type == ClientMessage::kRegistered) {
        emit registered(field("user").toString(), field("password").toString());
    } else if (message.type == ClientMessage::kRegistrationClosed) {
        m_registrationOpen = false;
        emit registrationClosed();
    } else {
        // Messages of other types are not consumed; the false result tells the caller so.
        return false;
    }
    return true;
}

void RemoteLoginPages::webSideEnded()
{
    // std::exchange clears the flag and returns its old value, so each open page gets exactly one
    // closing signal (unanswered, for the provider) and a second call emits nothing.
    if (std::exchange(m_providerOpen, false))
        emit providerClosed(false);
    if (std::exchange(m_registrationOpen, false))
        emit registrationClosed();
}
