#include "BrowserProfile.h"

#include "BrowserLog.h"
#include "ScriptBridge.h"
#include "SettingsStore.h"
#include "WebEngineProcess.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

QWebEngineProfile *g_profile = nullptr;

QWebEngineScript bridgeScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("rebato-script-bridge"));
    script.setSourceCode(ScriptBridge::injectedScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace

namespace BrowserProfile {

QWebEngineProfile *instance()
{
    if (g_profile)
        return g_profile;
    prepareWebEngineProcess();

    const QString folder = SettingsStore::folder();
    g_profile = new QWebEngineProfile(QStringLiteral("rebato"));
    g_profile->setPersistentStoragePath(folder + QStringLiteral("/webengine"));
    g_profile->setCachePath(folder + QStringLiteral("/webengine-cache"));
    g_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // On the profile rather than on each page: Qt 6.4 stops injecting a
    // page's own scripts after a reload of a page with frames (QTBUG-113109).
    g_profile->scripts()->insert(bridgeScript());
    qAddPostRoutine(release);
    return g_profile;
}

void release()
{
    delete g_profile;
    g_profile = nullptr;
}

} // namespace BrowserProfile
