#include "ScriptBridge.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Plain ASCII, so that it can stand in the script as it is.
const QString kMarker = QStringLiteral("__rebato_cppcall__:");

QString injectedScript()
{
    // window.external keeps whatever the engine gives it; CppCall is added to
    // it. With another number of arguments than two the call does nothing.
    return QStringLiteral(R"JS((function () {
    'use strict';
    var marker = '%1';
    var external = window.external;
    if (external === undefined || external === null) {
        external = {};
        try {
            Object.defineProperty(window, 'external', { value: external, configurable: true });
        } catch (e) {}
    }
    var prompt = window.prompt.bind(window);
    var cppCall = function (fun, param) {
        if (arguments.length !== 2)
            return '';
        var answer = prompt(marker + JSON.stringify([String(fun), String(param)]), '');
        return answer === null ? '' : answer;
    };
    try {
        Object.defineProperty(external, 'CppCall', { value: cppCall, configurable: true });
    } catch (e) {
        external.CppCall = cppCall;
    }
})();)JS")
        .arg(kMarker);
}

} // namespace

namespace ScriptBridge {

QWebEngineScript script()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("rebato-script-bridge"));
    script.setSourceCode(injectedScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

Prompt parsePrompt(const QString &message, QString &fun, QString &param)
{
    if (!message.startsWith(kMarker))
        return Prompt::NotBridge;
    QJsonParseError error;
    const QJsonDocument call =
        QJsonDocument::fromJson(message.mid(kMarker.size()).toUtf8(), &error);
    const QJsonArray arguments = call.array();
    if (error.error != QJsonParseError::NoError || arguments.size() != 2 || !arguments[0].isString()
        || !arguments[1].isString())
        return Prompt::Malformed;
    fun = arguments[0].toString();
    param = arguments[1].toString();
    return Prompt::Call;
}

} // namespace ScriptBridge
