// The whole client in a Wayland session (run-on-testing-compositor
// --xwayland --panel) whose panel, waybar with its tray, starts after the
// client, as it often does at log-in: the panel's StatusNotifierItem host
// must get the client's icon, and a click on the icon must bring back the
// main window that closing hid. What it sees goes to the desktop report
// (scripts/desktop-matrix).

#include "CompositorSession.h"
#include "DesktopReport.h"
#include "DesktopTool.h"
#include "MainWindowPlaces.h"
#include "SessionClient.h"
#include "TestProfile.h"
#include "X11WindowInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QtTest>

namespace {

constexpr int kStartMs = 60000;
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

using DesktopTool::output;

// The client's main window, when it is on screen.
QString visibleMainWindow()
{
    return output(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--name"), QStringLiteral("^瑞返宝$")})
        .section(QLatin1Char('\n'), 0, 0);
}

QVariant watcherProperty(const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << name;
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// The items the panel's watcher holds, each as "service/path" or a
// service alone (the path is then the usual one).
QStringList registeredItems()
{
    return watcherProperty(QStringLiteral("RegisteredStatusNotifierItems")).toStringList();
}

// The item that `pid` registered, by the bus connection it came from.
QString itemOf(qint64 pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const QString &item : registeredItems()) {
        const QString service = item.section(QLatin1Char('/'), 0, 0);
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        ask << service;
        const QDBusReply<uint> owner = bus.call(ask);
        if (owner.isValid() && owner.value() == pid)
            return item;
    }
    return QString();
}

} // namespace

class TestWaylandTray : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase();
    void panelComingLaterGetsTheIcon();

private:
    QProcess m_panel;
};

void TestWaylandTray::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("REBATO_START_PANEL") || qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs a compositor with XWayland and a panel (run-on-testing-compositor "
              "--xwayland --panel)");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestWaylandTray::panelComingLaterGetsTheIcon()
{
    SessionClient client(
        QStringLiteral(REBATO_PROGRAM),
        {{QStringLiteral("CloseQuestion"), false}, {QStringLiteral("CloseMode"), 1}}, // to the tray
        QStringLiteral("rebato.timing.debug=true"));
    const auto logHas = [&client](const char *text) { return client.logHas(text); };
    const QByteArray &log = client.log();
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("main window shown"), log.constData(), kStartMs);
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("The desktop shows no tray"), log.constData(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleMainWindow().isEmpty(), 10000);

    m_panel.setProcessChannelMode(QProcess::MergedChannels);
    m_panel.start(qEnvironmentVariable("REBATO_START_PANEL"), {});
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("A tray came up"),
                              (log + "\nwaybar: " + m_panel.readAll()).constData(), 20000);
    QString item;
    QTRY_VERIFY2_WITH_TIMEOUT(!(item = itemOf(client.processId())).isEmpty(),
                              qPrintable(registeredItems().join(QLatin1Char(' '))), 10000);
    // The panel draws it a moment later.
    QTest::qWait(1000);
    CompositorSession::saveScreenshot(QStringLiteral("tray"));

    // Closing (to the tray) hides the main window; a click on the icon,
    // which the panel passes on as Activate, shows it again.
    QCOMPARE(
        DesktopTool::run(CompositorSession::asCompositorUser(),
                         {QStringLiteral("swaymsg"), QStringLiteral("[title=\"^瑞返宝$\"] kill")}),
        0);
    QTRY_VERIFY_WITH_TIMEOUT(visibleMainWindow().isEmpty(), 10000);
    const QString service = item.section(QLatin1Char('/'), 0, 0);
    QString path = item.mid(service.size());
    if (path.isEmpty())
        path = QStringLiteral("/StatusNotifierItem");
    QDBusMessage click = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    click << 0 << 0;
    const QDBusMessage clicked = QDBusConnection::sessionBus().call(click);
    QVERIFY2(clicked.type() == QDBusMessage::ReplyMessage, qPrintable(clicked.errorMessage()));
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("") && !visibleMainWindow().isEmpty(), log.constData(), 20000);
    DesktopReport::record(QStringLiteral("tray"),
                          QStringLiteral("icon (StatusNotifierItem), also when the panel comes "
                                         "later"),
                          QStringLiteral("waybar's tray"));

    QVERIFY(client.terminate());
    m_panel.terminate();
    m_panel.waitForFinished(5000);
}

QTEST_MAIN(TestWaylandTray)
#include "tst_waylandtray.moc"
