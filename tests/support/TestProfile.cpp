#include "TestProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir &profileDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rebato-test-XXXXXX"));
    return dir;
}

void setFolder(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

namespace TestProfile {

void setUp()
{
    const QString base = root();
    setFolder("HOME", base + QStringLiteral("/home"));
    setFolder("XDG_CONFIG_HOME", base + QStringLiteral("/config"));
    setFolder("XDG_DATA_HOME", base + QStringLiteral("/data"));
    setFolder("XDG_CACHE_HOME", base + QStringLiteral("/cache"));
    setFolder("XDG_RUNTIME_DIR", base + QStringLiteral("/runtime"));
    // The user's own session bus would lead to the user's own keyring:
    // tests get none, unless their runner started a private one (with a
    // keyring of its own, run-with-keyring, or a panel beside a compositor,
    // run-on-testing-compositor --panel) and says so.
    if (qEnvironmentVariable("REBATO_TEST_SESSION_BUS") != QLatin1String("private"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=") + base
                                                              + QStringLiteral("/no-session-bus")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}

QString root()
{
    return profileDir().path();
}

} // namespace TestProfile
