// The client as users run it: the core program "rebato", which starts
// "rebato-web" for the windows with the service's pages, on a real X
// desktop (Xvfb and openbox), against the reference service, with the real
// clipboard. What the programs show is read from the desktop (xdotool),
// what they do from their log and the service's requests.

#include "DesktopReport.h"
#include "DesktopTool.h"
#include "DpkgDatabase.h"
#include "MainWindowPlaces.h"
#include "RunningDevService.h"
#include "TestProfile.h"
#include "X11WindowInfo.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QSettings>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <signal.h>

namespace {

constexpr int kStartMs = 30000;
// The link popup keeps this many pixel columns free at the work area's right.
constexpr int kPopupRightMargin = 20;

const QString kMainTitle = QStringLiteral("^瑞返宝$");

// The desktops these tests make, for the desktop report.
const QString kWithTray = QStringLiteral("tint2's tray");
const QString kNoTray = QStringLiteral("no tray");

using DesktopTool::output;

QString xdotool(const QStringList &arguments)
{
    return output(QStringLiteral("xdotool"), arguments);
}

// The ids of the visible windows whose title matches `pattern`.
QStringList visibleWindows(const QString &pattern)
{
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), pattern});
    return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char('\n'));
}

// The first visible window whose title matches, waiting for one; or empty.
QString waitForWindow(const QString &pattern)
{
    QString found;
    const bool shown = QTest::qWaitFor(
        [&] {
            found = visibleWindows(pattern).value(0);
            return !found.isEmpty();
        },
        kStartMs);
    return shown ? found : QString();
}

// The managed windows, bottom to top, as the window manager stacks them.
QList<qulonglong> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(10000);
    const QString ids =
        QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('#'), 1);
    QList<qulonglong> order;
    for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        order << id.trimmed().toULongLong(nullptr, 16);
    return order;
}

// Whether window `upper` (an id as xdotool prints it) is stacked above
// `lower` and has the keyboard.
bool aboveAndActive(const QString &upper, const QString &lower)
{
    return QTest::qWaitFor(
        [&] {
            const QList<qulonglong> order = stackingOrder();
            return order.indexOf(upper.toULongLong()) > order.indexOf(lower.toULongLong())
                   && order.contains(lower.toULongLong())
                   && xdotool({QStringLiteral("getactivewindow")}) == upper;
        },
        5000);
}

// The window's WM_CLASS as xprop prints it: "instance", "class".
QString wmClass(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
    xprop.waitForFinished(10000);
    return QString::fromLatin1(xprop.readAllStandardOutput())
        .section(QLatin1String(" = "), 1)
        .trimmed();
}

bool windowShows(const QString &pattern)
{
    return !waitForWindow(pattern).isEmpty();
}

void keys(const QStringList &names)
{
    for (const QString &name : names) {
        xdotool({QStringLiteral("key"), name});
        QTest::qWait(100);
    }
}

using namespace MainWindowPlaces;

// The core program with its log (timing marks, the connection, the core's
// decisions) collected line by line.
class ClientProgram
{
public:
    explicit ClientProgram(const QString &program = QStringLiteral(REBATO_PROGRAM))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("QT_LOGGING_RULES"),
            QStringLiteral(
                "rebato.timing=true;rebato.ipc=true;rebato.core=true;rebato.process=true"));
        // What the client opens "in the default browser" is written down.
        environment.insert(QStringLiteral("BROWSER"), browserScript());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process,
                         [this] { m_log += QString::fromUtf8(m_process.readAll()); });
        m_process.start(program, QStringList());
    }

    ~ClientProgram()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    static QString openedFile() { return TestProfile::root() + QStringLiteral("/opened.txt"); }

    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

    int count(const QString &text) const { return int(m_log.count(text)); }
    // Waits until `text` is in the log more than `seen` times.
    bool waitFor(const QString &text, int seen = 0, int timeoutMs = kStartMs)
    {
        return QTest::qWaitFor([&] { return count(text) > seen; }, timeoutMs);
    }
    QString log() const { return m_log; }

    // The running web side's process id, or 0.
    qint64 webSidePid() const
    {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(pid()),
                                              QStringLiteral("-x"), QStringLiteral("rebato-web")});
        pgrep.waitForFinished(5000);
        return pgrep.readAllStandardOutput().trimmed().toLongLong();
    }

private:
    static QString browserScript()
    {
        const QString path = TestProfile::root() + QStringLiteral("/browser");
        QFile script(path);
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\necho \"$1\" >> '" + openedFile().toUtf8() + "'\n");
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        return path;
    }

    QProcess m_process;
    QString m_log;
};

QString settingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/rebato/settings.ini");
}

// Whether the window manager keeps the window minimised (ICCCM's iconic
// state) rather than withdrawn.
bool isIconic(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput().contains("Iconic");
}

// The windows under `parent` as xwininfo lists them, with their classes.
QString windowTree(const QString &parent)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-tree"), QStringLiteral("-id"), parent});
    xwininfo.waitForFinished(10000);
    return QString::fromUtf8(xwininfo.readAllStandardOutput());
}

// A session bus of the test's own, without any service that could start by
// itself (a keyring would ask for a password): the client finds on it only
// the desktop services the test plays.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        const QString config = TestProfile::root() + QStringLiteral("/session-bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><auth>EXTERNAL</auth><listen>unix:dir="
                   + QFile::encodeName(TestProfile::root())
                   + "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                     "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--config-file=") + config});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // The client started from now on finds it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }

    ~PrivateSessionBus()
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QDBusConnection::disconnectFromBus(kName);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    bool isRunning() const { return !m_address.isEmpty() && connection().isConnected(); }
    QDBusConnection connection() const { return QDBusConnection::connectToBus(m_address, kName); }

    // Plays a desktop service: `object` at `path` under the name `service`.
    bool serve(const QString &service, const QString &path, QObject *object)
    {
        QDBusConnection bus = connection();
        return bus.registerObject(path, object,
                                  QDBusConnection::ExportAllSlots
                                      | QDBusConnection::ExportAllProperties
                                      | QDBusConnection::ExportAllSignals)
               && bus.registerService(service);
    }

private:
    static inline const QString kName = QStringLiteral("test-session-bus");
    QProcess m_daemon;
    QString m_address;
};

} // namespace

// The desktop's notification service, writing down what it was asked to
// show.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QStringList applications;

public slots:
    uint Notify(const QString &application, uint, const QString &, const QString &summary,
                const QString &, const QStringList &, const QVariantMap &, int)
    {
        applications << application;
        summaries << summary;
        return uint(summaries.size());
    }
};

// A panel's StatusNotifierItem host with the watcher the icons register
// with, as KDE Plasma, waybar or GNOME's AppIndicator extension run it.
class FakeStatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }

    QStringList items;

public slots:
    void RegisterStatusNotifierItem(const QString &item)
    {
        items << item;
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierHostRegistered();
};

namespace {

// A process that ended but was not yet reaped (its parent died, and the
// machine's first process may be slow to reap) counts as gone.
bool processExists(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype state = fields.lastIndexOf(')') + 2;
    return state < fields.size() && fields.at(state) != 'Z';
}

} // namespace

class TestClientPrograms : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void autoLoginThenLinkPopupSearchesWithTheToken();
    void pageAsksTheCoreForTheLogin();
    void mainMenuOpensTheCoresDialogs_data();
    void mainMenuOpensTheCoresDialogs();
    void secondStartShowsTheMainWindow();
    void launcherHandsTheEarlyWebSideToTheCore();
    void simultaneousStartsShowOneWindow();
    void webSideComesAndGoes();
    void noWebSideOutlivesTheCore();
    void mainWindowLeavesTheTopAndTheFocusToTheUser();
    void webSideThatCannotStartIsToldOnce();
    void secondStartDuringTheIdleEndShowsTheWindow();
    void startWhileTheCoreEndsLeavesAClientRunning();
    void withoutTrayClosingHidesAndTellsOnce();
    void trayComingLaterGetsTheIcon_data();
    void trayComingLaterGetsTheIcon();
    void updateEndsAtThePackageInstaller_data();
    void updateEndsAtThePackageInstaller();

private:
    // Writes options into the profile's settings file before the start.
    void setOptions(const QVariantMap &options);
    QString mainWindow() const { return visibleWindows(kMainTitle).value(0); }
    // The title bar's close button, with the client set to go to the tray.
    bool closeToTray();
    // Starts the client and waits for its main window.
    bool start();
    // What the desktop shows of a copy heard and its popup.
    void recordDesktop(const QString &variant, const QString &mainWindow, const QString &popup);

    // A panel with a tray (tint2), as on most desktops; the tests of a
    // desktop without a tray start without one.
    bool startPanel();

    std::unique_ptr<RunningDevService> m_service;
    std::unique_ptr<ClientProgram> m_client;
    std::unique_ptr<QProcess> m_panel;
};

void TestClientPrograms::init()
{
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    QFile::remove(ClientProgram::openedFile());
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.clear();
    settings.setValue(QStringLiteral("FirstRun"), false);
    settings.setValue(QStringLiteral("AutoLogin"), false);
    settings.setValue(QStringLiteral("CloseQuestion"), false);
    settings.setValue(QStringLiteral("CloseMode"), 1); // to the tray
    const QByteArray test = QTest::currentTestFunction();
    if (!test.startsWith("withoutTray") && !test.startsWith("trayComingLater"))
        QVERIFY(startPanel());
}

bool TestClientPrograms::startPanel()
{
    m_panel = std::make_unique<QProcess>();
    m_panel->setProcessChannelMode(QProcess::MergedChannels);
    m_panel->start(QStringLiteral("tint2"),
                   {QStringLiteral("-c"), QStringLiteral(REBATO_PANEL_CONFIG)});
    // The panel is up when its window is; tint2 shows none until a window
    // manager runs.
    const bool shown = m_panel->waitForStarted(5000)
                       && QTest::qWaitFor(
                           [] {
                               return !xdotool({QStringLiteral("search"), QStringLiteral("--class"),
                                                QStringLiteral("tint2")})
                                           .isEmpty();
                           },
                           30000);
    if (!shown) {
        qWarning().noquote() << "The panel did not show; the window manager's check window:"
                             << output(QStringLiteral("xprop"),
                                       {QStringLiteral("-root"),
                                        QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                             << "\ntint2 said:\n"
                             << QString::fromLocal8Bit(m_panel->readAll());
    }
    return shown;
}

void TestClientPrograms::cleanup()
{
    if (QTest::currentTestFailed() && m_client)
        qWarning().noquote() << "The client's log:\n" << m_client->log();
    m_client.reset();
    m_service.reset();
    if (m_panel) {
        m_panel->kill();
        m_panel->waitForFinished(5000);
        m_panel.reset();
    }
}

void TestClientPrograms::recordDesktop(const QString &variant, const QString &mainWindow,
                                       const QString &popup)
{
    const X11WindowInfo window = X11WindowInfo::of(popup);
    // The work area ends above the panel.
    const QStringList workArea =
        output(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
            .section(QLatin1String(" = "), 1)
            .split(QStringLiteral(", "));
    const int right = workArea.value(0).toInt() + workArea.value(2).toInt() - 1;
    const int bottom = workArea.value(1).toInt() + workArea.value(3).toInt() - 1;
    const bool inTheCorner =
        window.geometry.right() == right - kPopupRightMargin && window.geometry.bottom() == bottom;
    DesktopReport::record(QStringLiteral("clipboard"), QStringLiteral("X11's"), variant);
    DesktopReport::record(QStringLiteral("copies"), QStringLiteral("1/1"), variant);
    DesktopReport::record(
        QStringLiteral("popup"),
        inTheCorner ? QStringLiteral("bottom-right, above")
                    : QStringLiteral("at %1,%2").arg(window.geometry.x()).arg(window.geometry.y()),
        variant);
    DesktopReport::record(QStringLiteral("identity"), X11WindowInfo::of(mainWindow).wmClass,
                          variant);
}

void TestClientPrograms::setOptions(const QVariantMap &options)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    for (auto option = options.cbegin(); option != options.cend(); ++option)
        settings.setValue(option.key(), option.value());
}

bool TestClientPrograms::start()
{
    m_client = std::make_unique<ClientProgram>();
    return windowShows(kMainTitle) && m_client->waitFor(QStringLiteral("tabs loaded"));
}

// A window that is still settling (it drops its stay-on-top flag when
// another window becomes active) may miss the click: it is clicked again.
bool TestClientPrograms::closeToTray()
{
    const auto hidden = [] { return visibleWindows(kMainTitle).isEmpty(); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!windowShows(kMainTitle))
            return false;
        X11WindowInfo::clickIn(mainWindow(), kCloseButton);
        if (QTest::qWaitFor(hidden, 3000)) {
            QTest::qWait(500);
            if (hidden())
                return true;
        }
    }
    return false;
}

void TestClientPrograms::autoLoginThenLinkPopupSearchesWithTheToken()
{
    setOptions(
        {{"ID", "demo"}, {"PassWord", "demo123"}, {"SavePassWord", true}, {"AutoLogin", true}});
    QVERIFY(start());
    // The web side started before the core set itself up.
    QVERIFY(m_client->log().contains(QStringLiteral("The web side started early")));
    // The core logs in; the web side reloads its five tabs with the token.
    const auto tokenedTabs = [this] {
        int count = 0;
        for (const char *name : {"zhe", "temai", "mall", "help", "home"})
            count += m_service->requestsTo(
                QStringLiteral("/client2/%1.html?token=").arg(QLatin1String(name)));
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(tokenedTabs(), 5, kStartMs);
    const QString token = m_service->log()
                              .filter(QStringLiteral("/client2/zhe.html?token="))
                              .value(0)
                              .section(QLatin1String("token="), 1)
                              .section(QLatin1Char(' '), 0, 0);
    QVERIFY(!token.isEmpty());

    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866");
    QGuiApplication::clipboard()->setText(link);
    QVERIFY(m_client->waitFor(QStringLiteral("popup shown")));
    const QString popupTitle = QStringLiteral("^复制链接成功,去购物拿返利 - 瑞返宝$");
    const QString popup = waitForWindow(popupTitle);
    QVERIFY(!popup.isEmpty());
    recordDesktop(kWithTray, mainWindow(), popup);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(link));
    QTRY_COMPARE_WITH_TIMEOUT(
        m_service->requestsTo(QStringLiteral("/client2/item.html?url=") + encoded), 1, kStartMs);

    // Ctrl+S in the popup: the search page, with the token, in the browser.
    // (The core's message popups take the same corner every ten seconds.)
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(QStringLiteral("^消息提醒 - 瑞返宝$")).isEmpty(),
                             kStartMs);
    X11WindowInfo::clickIn(popup, QPoint(140, 190));
    // (A window manager may keep the focus where it was.)
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), popup});
    keys({QStringLiteral("ctrl+s")});
    QFile opened(ClientProgram::openedFile());
    QVERIFY(QTest::qWaitFor([&] { return opened.exists(); }, kStartMs));
    QVERIFY(QTest::qWaitFor([&] { return opened.size() > 0; }, 5000));
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(),
             QStringLiteral("http://") + m_service->hostAndPort()
                 + QStringLiteral("/search.html?url=") + encoded + QStringLiteral("&token=")
                 + token);
}

// The first tab's login link calls the client; the login dialog is the
// core's.
void TestClientPrograms::pageAsksTheCoreForTheLogin()
{
    QVERIFY(start());
    QVERIFY(visibleWindows(QStringLiteral("^登录 - 瑞返宝$")).isEmpty());
    X11WindowInfo::clickIn(mainWindow(), kPageLoginLink);
    const QString login = waitForWindow(QStringLiteral("^登录 - 瑞返宝$"));
    QVERIFY(!login.isEmpty());
    QVERIFY(aboveAndActive(login, waitForWindow(kMainTitle)));
    QCOMPARE(xdotool({QStringLiteral("getwindowpid"), login}).toLongLong(), m_client->pid());
    QCOMPARE(xdotool({QStringLiteral("getwindowpid"), waitForWindow(kMainTitle)}).toLongLong(),
             m_client->webSidePid());
    // Both programs' windows are the desktop entry's, for the task bar.
    QCOMPARE(wmClass(login), QStringLiteral("\"rebato\", \"rebato\""));
    QCOMPARE(wmClass(mainWindow()), QStringLiteral("\"rebato\", \"rebato\""));
}

void TestClientPrograms::mainMenuOpensTheCoresDialogs_data()
{
    QTest::addColumn<int>("entry"); // presses of Down in the menu
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("request");
    QTest::newRow("settings") << 2 << "^设置 - 瑞返宝$" << QString();
    QTest::newRow("update") << 3 << "^软件更新 - 瑞返宝$"
                            << "/update.html";
}

void TestClientPrograms::mainMenuOpensTheCoresDialogs()
{
    QFETCH(int, entry);
    QFETCH(QString, title);
    QFETCH(QString, request);
    QVERIFY(start());
    X11WindowInfo::clickIn(mainWindow(), kMenuButton);
    QTest::qWait(300);
    keys(QStringList(entry, QStringLiteral("Down")) << QStringLiteral("Return"));
    const QString dialog = waitForWindow(title);
    QVERIFY(!dialog.isEmpty());
    // The core's dialog comes above the window that asked for it.
    QVERIFY2(aboveAndActive(dialog, mainWindow()), qPrintable(m_client->log()));
    if (!request.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(m_service->requestsTo(request) >= 1, kStartMs);
}

void TestClientPrograms::secondStartShowsTheMainWindow()
{
    QVERIFY(start());
    QVERIFY(closeToTray());

    QProcess second;
    second.start(QStringLiteral(REBATO_PROGRAM), QStringList());
    // It starts no web side of its own: the running client shows its window.
    int webSides = 0;
    while (!second.waitForFinished(20)) {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"),
                    {QStringLiteral("-P"), QString::number(second.processId()),
                     QStringLiteral("-x"), QStringLiteral("rebato-web")});
        pgrep.waitForFinished(5000);
        webSides = qMax(webSides, int(pgrep.readAllStandardOutput().count('\n')));
    }
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(webSides, 0);
    QVERIFY(windowShows(kMainTitle));
}

// "rebato" starts the web side before the core has loaded its libraries,
// then becomes the core ("rebato-core", the same process), which takes the
// web side and its connection over; the hand-over stays between the two.
void TestClientPrograms::launcherHandsTheEarlyWebSideToTheCore()
{
    QVERIFY(start());
    QVERIFY(m_client->log().contains(QStringLiteral("The web side started early")));
    QCOMPARE(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(m_client->pid())))
                 .fileName(),
             QStringLiteral("rebato-core"));
    const qint64 webSide = m_client->webSidePid();
    QVERIFY(webSide > 0);
    QFile environment(QStringLiteral("/proc/%1/environ").arg(webSide));
    QVERIFY(environment.open(QIODevice::ReadOnly));
    QVERIFY(!environment.readAll().contains("REBATO_EARLY_START"));

    // Its socket goes with the client.
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QCOMPARE(runtime.entryList({QStringLiteral("rebato-web-*")}, QDir::System).size(), 1);
    m_client->process().terminate();
    QVERIFY(m_client->process().waitForFinished(20000));
    QVERIFY(runtime.entryList({QStringLiteral("rebato-web-*")}, QDir::System).isEmpty());
}

// Two starts at the same moment (a double click on the launcher): one
// becomes the client and the other hands over to it; only one web side
// ever runs, so no second main window flashes up.
void TestClientPrograms::simultaneousStartsShowOneWindow()
{
    m_client = std::make_unique<ClientProgram>();
    ClientProgram second;
    const QString parents = QStringLiteral("%1,%2").arg(m_client->pid()).arg(second.pid());
    int most = 0;
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 5000) {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), parents, QStringLiteral("-x"),
                                              QStringLiteral("rebato-web")});
        pgrep.waitForFinished(5000);
        most = qMax(most, int(pgrep.readAllStandardOutput().count('\n')));
        QTest::qWait(20);
    }
    QCOMPARE(most, 1);
    QVERIFY(windowShows(kMainTitle));
    QCOMPARE(visibleWindows(kMainTitle).size(), 1);
    // The one that handed over has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(m_client->pid()) || !processExists(second.pid()),
                             kStartMs);
}

// With a short idle time: the web side ends once its windows are hidden, a
// copied link starts it again, and one that is killed with its window on
// screen comes back with the window.
void TestClientPrograms::webSideComesAndGoes()
{
    setOptions({{"WebIdleExitSeconds", 2}});
    QVERIFY(start());
    const qint64 first = m_client->webSidePid();
    QVERIFY(first > 0);

    QVERIFY(closeToTray());
    QVERIFY(m_client->waitFor(QStringLiteral("No web window shown for 2 s")));
    QVERIFY(m_client->waitFor(QStringLiteral("The web side ended")));
    QVERIFY(!processExists(first));
    QCOMPARE(m_client->webSidePid(), 0);
    QCOMPARE(m_client->count(QStringLiteral("ended unexpectedly")), 0);

    // A link while no web side runs. The new web side reports that nothing
    // is shown, then the popup.
    const QString report = QStringLiteral("received \"windows\"");
    const int reports = m_client->count(report);
    QGuiApplication::clipboard()->setText(QStringLiteral("https://detail.tmall.com/item.htm?id=5"));
    QVERIFY(m_client->waitFor(QStringLiteral("popup shown")));
    QVERIFY(m_client->waitFor(report, reports + 1));
    const qint64 second = m_client->webSidePid();
    QVERIFY(second > 0 && second != first);
    QVERIFY(visibleWindows(kMainTitle).isEmpty());

    // Killed while a window of it is on screen.
    const int shown = m_client->count(QStringLiteral("main window shown"));
    QVERIFY(::kill(pid_t(second), SIGKILL) == 0);
    QVERIFY(m_client->waitFor(QStringLiteral("ended unexpectedly")));
    QVERIFY(m_client->waitFor(QStringLiteral("main window shown"), shown));
    QVERIFY(windowShows(kMainTitle));
    QVERIFY(m_client->webSidePid() > 0);
}

void TestClientPrograms::noWebSideOutlivesTheCore()
{
    QVERIFY(start());
    const qint64 webSide = m_client->webSidePid();
    QVERIFY(webSide > 0);
    QVERIFY(::kill(pid_t(m_client->pid()), SIGKILL) == 0);
    QVERIFY(m_client->process().waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(webSide), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(kMainTitle).isEmpty(), 10000);

    // The next start after the crash is the first instance again, and ends
    // cleanly, taking the crashed one's instance marker with it.
    QVERIFY(start());
    QVERIFY(m_client->log().contains(QStringLiteral("taking over")));
    m_client->process().terminate();
    QVERIFY(m_client->process().waitForFinished(20000));
    QCOMPARE(m_client->process().exitCode(), 0);
}

// Shown at the start, the main window is above the others until the user
// turns to another window; then it is the same window, no longer above, and
// the focus stays where the user put it.
void TestClientPrograms::mainWindowLeavesTheTopAndTheFocusToTheUser()
{
    QVERIFY(start());
    const QString window = mainWindow();
    const auto state = [&window] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
        xprop.waitForFinished(10000);
        return QString::fromLatin1(xprop.readAllStandardOutput());
    };
    QTRY_VERIFY_WITH_TIMEOUT(state().contains(QStringLiteral("_NET_WM_STATE_ABOVE")), kStartMs);

    QRasterWindow other;
    other.setTitle(QStringLiteral("the user's window"));
    other.resize(300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QString otherId = QString::number(other.winId());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherId});
    QTRY_VERIFY_WITH_TIMEOUT(!state().contains(QStringLiteral("_NET_WM_STATE_ABOVE")), 5000);
    QTest::qWait(3000);
    QCOMPARE(xdotool({QStringLiteral("getactivewindow")}), otherId);
    QCOMPARE(mainWindow(), window); // the same window, never made anew
}

// A broken install: the web side ends at once, every time. The core tries
// a few times, then says so in a window of its own, and goes on hearing
// copies.
void TestClientPrograms::webSideThatCannotStartIsToldOnce()
{
    const QString folder = TestProfile::root() + QStringLiteral("/broken-install");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    // The launcher and the core beside it, where there is a launcher.
    const QFileInfo program(QStringLiteral(REBATO_PROGRAM));
    for (const QString &name : {QStringLiteral("rebato"), QStringLiteral("rebato-core")}) {
        const QString built = program.absolutePath() + QLatin1Char('/') + name;
        QVERIFY(!QFile::exists(built) || QFile::copy(built, folder + QLatin1Char('/') + name));
    }
    QFile web(folder + QStringLiteral("/rebato-web"));
    QVERIFY(web.open(QIODevice::WriteOnly));
    web.write("#!/bin/sh\nexit 1\n");
    web.close();
    web.setPermissions(web.permissions() | QFileDevice::ExeOwner);

    m_client = std::make_unique<ClientProgram>(folder + QStringLiteral("/rebato"));
    const QString box = waitForWindow(QStringLiteral("^无法显示页面 - 瑞返宝$"));
    QVERIFY(!box.isEmpty());
    QCOMPARE(xdotool({QStringLiteral("getwindowpid"), box}).toLongLong(), m_client->pid());
    QCOMPARE(m_client->count(QStringLiteral("could not start")), 4);
    QVERIFY(m_client->log().contains(QStringLiteral("Giving up the web side")));

    QGuiApplication::clipboard()->setText(QStringLiteral("https://item.taobao.com/item.htm?id=31"));
    QVERIFY(m_client->waitFor(QStringLiteral("link recognised")));
    QTest::qWait(1000);
    QCOMPARE(m_client->process().state(), QProcess::Running);
    QCOMPARE(m_client->count(QStringLiteral("could not start")), 4); // no more tries
    QCOMPARE(visibleWindows(QStringLiteral("^无法显示页面 - 瑞返宝$")).size(), 1);
}

// The web side sleeps through its idle end; a second start meanwhile shows
// the main window all the same.
void TestClientPrograms::secondStartDuringTheIdleEndShowsTheWindow()
{
    setOptions({{"WebIdleExitSeconds", 2}});
    QVERIFY(start());
    QVERIFY(closeToTray());
    const qint64 web = m_client->webSidePid();
    QVERIFY(web > 0);
    QTest::qWait(500); // its report that nothing shows has gone out
    QVERIFY(::kill(pid_t(web), SIGSTOP) == 0);
    QVERIFY(m_client->waitFor(QStringLiteral("No web window shown for 2 s")));

    QProcess second;
    second.start(QStringLiteral(REBATO_PROGRAM), QStringList());
    QVERIFY(second.waitForFinished(kStartMs));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(::kill(pid_t(web), SIGCONT) == 0);
    QVERIFY(windowShows(kMainTitle));
    QTest::qWait(3000); // longer than the idle time: it stays
    QVERIFY(!visibleWindows(kMainTitle).isEmpty());
}

// Started while the running client ends (its web side hangs, so the end
// takes a while): the new start waits and becomes the next client.
void TestClientPrograms::startWhileTheCoreEndsLeavesAClientRunning()
{
    QVERIFY(start());
    const qint64 web = m_client->webSidePid();
    QVERIFY(web > 0);
    QVERIFY(::kill(pid_t(web), SIGSTOP) == 0);
    m_client->process().terminate();
    QTest::qWait(500);

    ClientProgram next;
    QVERIFY(m_client->process().waitForFinished(20000));
    QVERIFY(next.waitFor(QStringLiteral("waiting to take over")));
    QVERIFY(next.waitFor(QStringLiteral("tabs loaded")));
    QVERIFY(windowShows(kMainTitle));
    QCOMPARE(next.process().state(), QProcess::Running);
    QVERIFY(!processExists(web));
}

// A desktop without a tray (openbox alone; GNOME without its AppIndicator
// extension): closing the main window hides it, nothing minimised; the user
// is told once, by the desktop's notification, that the client goes on;
// the web side ends, copies still pop and a second start shows the window.
void TestClientPrograms::withoutTrayClosingHidesAndTellsOnce()
{
    PrivateSessionBus bus;
    QVERIFY(bus.isRunning());
    FakeNotifications notifications;
    QVERIFY(bus.serve(QStringLiteral("org.freedesktop.Notifications"),
                      QStringLiteral("/org/freedesktop/Notifications"), &notifications));
    setOptions({{"WebIdleExitSeconds", 2}});
    QVERIFY(start());
    QVERIFY(m_client->log().contains(QStringLiteral("The desktop shows no tray")));
    const QString window = mainWindow();
    QVERIFY(closeToTray());
    QVERIFY(!isIconic(window));
    QTRY_COMPARE_WITH_TIMEOUT(notifications.summaries,
                              QStringList{QStringLiteral("瑞返宝仍在后台运行")}, 10000);
    QCOMPARE(notifications.applications, QStringList{QStringLiteral("瑞返宝")});
    QVERIFY(m_client->waitFor(QStringLiteral("The web side ended")));
    QCOMPARE(m_client->webSidePid(), 0);

    QGuiApplication::clipboard()->setText(QStringLiteral("https://detail.tmall.com/item.htm?id=6"));
    QVERIFY(m_client->waitFor(QStringLiteral("popup shown")));
    DesktopReport::record(QStringLiteral("clipboard"), QStringLiteral("X11's"), kNoTray);
    DesktopReport::record(QStringLiteral("copies"),
                          QStringLiteral("1/1, with the main window closed"), kNoTray);
    DesktopReport::record(QStringLiteral("tray"),
                          QStringLiteral("none: closing hides the window, told once"), kNoTray);

    QProcess second;
    second.start(QStringLiteral(REBATO_PROGRAM), QStringList());
    QVERIFY(second.waitForFinished(kStartMs));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(windowShows(kMainTitle));
    // Closed again, and in a later run: told once only.
    QVERIFY(closeToTray());
    QTest::qWait(1000);
    QCOMPARE(notifications.summaries.size(), 1);
}

void TestClientPrograms::trayComingLaterGetsTheIcon_data()
{
    QTest::addColumn<bool>("statusNotifier");
    QTest::newRow("XEmbed tray (tint2)") << false;
    QTest::newRow("StatusNotifierItem host") << true;
}

// The panel starts after the client (common at log-in): its tray gets the
// icon, and closing the window then says nothing.
void TestClientPrograms::trayComingLaterGetsTheIcon()
{
    QFETCH(bool, statusNotifier);
    PrivateSessionBus bus;
    QVERIFY(bus.isRunning());
    FakeNotifications notifications;
    QVERIFY(bus.serve(QStringLiteral("org.freedesktop.Notifications"),
                      QStringLiteral("/org/freedesktop/Notifications"), &notifications));
    QVERIFY(start());
    QVERIFY(m_client->log().contains(QStringLiteral("The desktop shows no tray")));

    FakeStatusNotifierWatcher watcher;
    if (statusNotifier) {
        QVERIFY(bus.serve(QStringLiteral("org.kde.StatusNotifierWatcher"),
                          QStringLiteral("/StatusNotifierWatcher"), &watcher));
    } else {
        QVERIFY(startPanel());
    }
    QVERIFY(m_client->waitFor(QStringLiteral("A tray came up")));
    if (statusNotifier) {
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items.size(), 1, 10000);
    } else {
        // The icon's window is embedded in one of the panel's.
        const auto embedded = [] {
            const QStringList panels = xdotool({QStringLiteral("search"), QStringLiteral("--class"),
                                                QStringLiteral("tint2")})
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return std::any_of(panels.cbegin(), panels.cend(), [](const QString &panel) {
                return windowTree(panel).contains(QStringLiteral("(\"rebato\" \"rebato\")"));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(embedded(), 10000);
        DesktopReport::record(QStringLiteral("tray"),
                              QStringLiteral("icon (XEmbed), also when the panel comes later"),
                              kWithTray);
    }

    QVERIFY(closeToTray());
    QTest::qWait(1000);
    QVERIFY(notifications.summaries.isEmpty());
}

void TestClientPrograms::updateEndsAtThePackageInstaller_data()
{
    QTest::addColumn<bool>("offerPackage"); // else the Windows installer
    QTest::newRow("Debian package") << true;
    QTest::newRow("Windows installer") << false;
}

// 检查更新 in the main window's menu, with the client installed by dpkg
// (its database, as DPKG_ADMINDIR, lists this program): a Debian package
// that the reference service offers is downloaded and goes through the
// desktop's opener (xdg-open) to the handler of Debian packages, a package
// installer registered as a desktop would register it; a Windows installer
// is never downloaded, the service's download page opens in the browser.
void TestClientPrograms::updateEndsAtThePackageInstaller()
{
    QFETCH(bool, offerPackage);
    const QString root = TestProfile::root();
    const QString version = QStringLiteral("1.0.0.2~deb12u1");
    const QString package = root + QStringLiteral("/built/rebato_%1_amd64.deb").arg(version);
    QVERIFY(QDir().mkpath(root + QStringLiteral("/built/deb/DEBIAN")));
    QFile control(root + QStringLiteral("/built/deb/DEBIAN/control"));
    QVERIFY(control.open(QIODevice::WriteOnly));
    control.write("Package: rebato\nVersion: " + version.toUtf8()
                  + "\nArchitecture: amd64\nMaintainer: The rebato developers "
                    "<dev@rebato.example.com>\nDescription: shopping-rebate client\n");
    control.close();
    QCOMPARE(
        DesktopTool::run(QStringLiteral("dpkg-deb"),
                         {QStringLiteral("--build"), root + QStringLiteral("/built/deb"), package}),
        0);
    if (offerPackage) {
        DevService::Options options;
        options.package = package;
        m_service = std::make_unique<RunningDevService>(options);
        QVERIFY(m_service->isListening());
    }
    // As the package's list: the launcher, the core and the web side.
    const QDir programs = QFileInfo(QStringLiteral(REBATO_PROGRAM)).dir();
    QByteArray list;
    for (const char *program : {"rebato", "rebato-core", "rebato-web"})
        list +=
            QFile::encodeName(programs.canonicalPath() + QLatin1Char('/') + QLatin1String(program))
            + '\n';
    QVERIFY(DpkgDatabase::setRebatoList(list));
    // The package installer: what it is handed is written down.
    const QString handed = root + QStringLiteral("/installer.txt");
    QFile::remove(handed);
    const QString installerProgram = root + QStringLiteral("/installer");
    QFile program(installerProgram);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho \"$1\" >> '" + QFile::encodeName(handed) + "'\n");
    program.close();
    QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    const QString applications =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QVERIFY(QDir().mkpath(applications));
    QFile installer(applications + QStringLiteral("/rebato-test-installer.desktop"));
    QVERIFY(installer.open(QIODevice::WriteOnly));
    installer.write("[Desktop Entry]\nType=Application\nName=Package installer\n"
                    "MimeType=application/vnd.debian.binary-package;\nExec="
                    + QFile::encodeName(installerProgram) + " %f\n");
    installer.close();
    QFile defaults(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\n"
                   "application/vnd.debian.binary-package=rebato-test-installer.desktop\n");
    defaults.close();

    QVERIFY(start());
    X11WindowInfo::clickIn(mainWindow(), kMenuButton);
    QTest::qWait(300);
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Return")});
    const QString dialog = waitForWindow(QStringLiteral("^软件更新 - 瑞返宝$"));
    QVERIFY(!dialog.isEmpty());
    const QString saved =
        QFileInfo(settingsFile()).path() + QStringLiteral("/") + QFileInfo(package).fileName();
    if (offerPackage) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), kStartMs);
        // The dialog says the download is done; 立即更新 hands it on.
        QTest::qWait(500);
        const QSize size = X11WindowInfo::of(dialog).geometry.size();
        X11WindowInfo::clickIn(dialog, QPoint(size.width(), size.height())
                                           - kUpdateInstallButtonFromBottomRight);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(handed), 20000);
        QFile record(handed);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(record.readAll()).trimmed(), saved);
        QCOMPARE(DesktopTool::output(QStringLiteral("dpkg-deb"),
                                     {QStringLiteral("-f"), saved, QStringLiteral("Version")}),
                 version);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ClientProgram::openedFile()), kStartMs);
        QFile opened(ClientProgram::openedFile());
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(),
                 QStringLiteral("http://%1/download.html").arg(m_service->hostAndPort()));
        QCOMPARE(m_service->requestsTo(QStringLiteral("/download/")), 0);
    }
    QDirIterator everything(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (everything.hasNext())
        QVERIFY2(!everything.next().endsWith(QLatin1String(".exe")),
                 qPrintable(everything.filePath()));
}

QTEST_MAIN(TestClientPrograms)
#include "tst_clientprograms.moc"
