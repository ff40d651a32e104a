#include "BrowserProfile.h"

#include "BrowserLog.h"
#include "ScriptBridge.h"
#include "SettingsStore.h"
#include "WebEngineProcess.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace {

QWebEngineProfile *g_profile = nullptr;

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
    // On the profile and on each page (BridgePage): Qt 6.4 stops injecting a
    // page's own scripts after a reload of a page with frames (QTBUG-113109),
    // and a renderer started after one died never gets the profile's.
    g_profile->scripts()->insert(ScriptBridge::script());
    qAddPostRoutine(release);
    return g_profile;
}

void release()
{
    delete g_profile;
    g_profile = nullptr;
}

} // namespace BrowserProfile
