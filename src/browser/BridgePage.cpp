/*
 * A web page in the shared browser profile that carries the bridge script itself and uses
 * JavaScript prompt() as the channel from page to client. ScriptBridge::parsePrompt sorts each
 * prompt. Bridge calls go to ClientCall::invoke along with the origin of the page, and every other
 * prompt gets the usual dialog.
 */
#include "BridgePage.h"

#include "BrowserProfile.h"
#include "ClientCall.h"
#include "ScriptBridge.h"

#include <QWebEngineScriptCollection>

BridgePage::BridgePage(ClientCall *clientCall, QObject *parent)
    : QWebEnginePage(BrowserProfile::instance(), parent)
    , m_clientCall(clientCall)
{
    // Besides the profile's copy (see BrowserProfile): a renderer that
    // replaces a dead one gets only the page's own scripts.
    scripts().insert(ScriptBridge::script());
}

bool BridgePage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                  const QString &defaultValue, QString *result)
{
    QString fun, param;
    switch (ScriptBridge::parsePrompt(message, fun, param)) {
    case ScriptBridge::Prompt::NotBridge:
        return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
    // Returning true with an empty result answers the prompt without showing a dialog, so a
    // malformed bridge call is dropped silently.
    case ScriptBridge::Prompt::Malformed: result->clear(); return true;
    case ScriptBridge::Prompt::Call:
        m_clientCall->invoke(securityOrigin, fun, param);
        result->clear();
        return true;
    }
    // Reached only if parsePrompt returns a value outside the three cases.
    return false;
}
