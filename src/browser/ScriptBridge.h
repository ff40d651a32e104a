#pragma once

#include <QString>
#include <QWebEngineScript>

// Pages call the client as window.external.CppCall(fun, param): synchronous,
// two strings in, a string out. A script injected into every frame at
// document creation defines the function; it hands the call to the page
// object as a prompt() whose text begins with a private marker, and the page
// object answers such prompts instead of showing a dialog.
namespace ScriptBridge {

// The script that defines window.external.CppCall, for every frame at
// document creation. Running it twice in a document does no harm.
QWebEngineScript script();

enum class Prompt
{
    NotBridge, // an ordinary prompt() of the page
    Malformed, // marked, but not a call of two strings: answered with ""
    Call,
};

// Sorts a prompt text and, for a call, takes out its two arguments.
Prompt parsePrompt(const QString &message, QString &fun, QString &param);

} // namespace ScriptBridge
