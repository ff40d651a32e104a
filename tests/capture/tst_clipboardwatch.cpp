/*
 * Checks how copies are to be watched for given facts about the desktop session, and which Qt
 * platform string to request. DesktopSession holds those facts, fromEnvironment fills them from
 * environment variables and program arguments, and clipboardWatch and platformToUse derive the
 * plan from them. settledClipboardWatch revises the plan once the platform actually in use is
 * known.
 */
#include "ClipboardWatchChoice.h"

#include <QtTest>

// How copies reach the client in each kind of desktop session, decided
// before the application object exists.
class TestClipboardWatch : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void sessionFromTheEnvironment();
    void xwaylandThatFellBack_data();
    void xwaylandThatFellBack();
};

// Registers ClipboardWatch with the meta-type system, so it can serve as a QTest column type and
// be fetched.
Q_DECLARE_METATYPE(ClipboardWatch)

void TestClipboardWatch::choice_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<QString>("chosenPlatform");
    QTest::addColumn<bool>("dataControl");
    QTest::addColumn<ClipboardWatch>("watch");
    QTest::addColumn<QString>("platform");

    const ClipboardWatch qt = ClipboardWatch::QtClipboard;
    const ClipboardWatch dataControl = ClipboardWatch::DataControl;
    const ClipboardWatch xwayland = ClipboardWatch::XWayland;
    const ClipboardWatch focusOnly = ClipboardWatch::FocusOnly;
    // Data control wins whenever it is available. Without it, a session with both Wayland and X11
    // and no choice made gets XWayland. Choosing wayland, or having no X server, leaves FocusOnly.
    QTest::newRow("X11 session") << false << true << "" << false << qt << "";
    QTest::newRow("no display server (Windows)") << false << false << "" << false << qt << "";
    // When no platform was chosen and both servers exist, the expected string puts xcb first with
    // wayland after it. An empty expected string means the session gets no platform string.
    QTest::newRow("KDE or sway") << true << true << "" << true << dataControl << "xcb;wayland";
    QTest::newRow("data control, no X server") << true << false << "" << true << dataControl << "";
    QTest::newRow("data control, xcb chosen") << true << true << "xcb" << true << dataControl << "";
    QTest::newRow("GNOME") << true << true << "" << false << xwayland << "xcb;wayland";
    QTest::newRow("GNOME, xcb chosen") << true << true << "xcb" << false << xwayland << "";
    QTest::newRow("GNOME, wayland chosen") << true << true << "wayland" << false << focusOnly << "";
    QTest::newRow("weston without XWayland") << true << false << "" << false << focusOnly << "";
}

void TestClipboardWatch::choice()
{
    QFETCH(bool, wayland);
    QFETCH(bool, x11);
    QFETCH(QString, chosenPlatform);
    QFETCH(bool, dataControl);
    QFETCH(ClipboardWatch, watch);
    QFETCH(QString, platform);

    DesktopSession session;
    session.wayland = wayland;
    session.x11 = x11;
    session.chosenPlatform = chosenPlatform;
    session.dataControl = dataControl;
    QCOMPARE(session.clipboardWatch(), watch);
    QCOMPARE(session.platformToUse(), platform);
}

// Sets real environment variables, so each step below depends on the ones set before it.
void TestClipboardWatch::sessionFromTheEnvironment()
{
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    qunsetenv("QT_QPA_PLATFORM");
    // Writable, null-terminated arrays in the shape of main's argv.
    char program[] = "rebato";
    char *bare[] = {program, nullptr};
    DesktopSession session = DesktopSession::fromEnvironment(1, bare, false);
    QVERIFY(session.wayland);
    QVERIFY(session.x11);
    QVERIFY(session.chosenPlatform.isEmpty());
    QCOMPARE(session.platformToUse(), QStringLiteral("xcb;wayland"));

    // Qt's own -platform argument is a choice as much as the variable.
    char option[] = "-platform";
    char wayland[] = "wayland";
    char *withPlatform[] = {program, option, wayland, nullptr};
    // A -platform argument counts as a choice. Choosing wayland in a session with both servers and
    // no data control gives FocusOnly.
    session = DesktopSession::fromEnvironment(3, withPlatform, false);
    QCOMPARE(session.chosenPlatform, QStringLiteral("wayland"));
    QCOMPARE(session.clipboardWatch(), ClipboardWatch::FocusOnly);

    // QT_QPA_PLATFORM is read as the chosen platform, and with no Wayland display the plan is Qt's
    // own clipboard.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    session = DesktopSession::fromEnvironment(1, bare, true);
    QVERIFY(!session.wayland);
    QCOMPARE(session.chosenPlatform, QStringLiteral("xcb"));
    QCOMPARE(session.clipboardWatch(), ClipboardWatch::QtClipboard);
}

// Only a planned XWayland watch changes, and only when the platform that actually started is
// wayland, where it becomes FocusOnly. All other plans stay as they were.
void TestClipboardWatch::xwaylandThatFellBack_data()
{
    QTest::addColumn<ClipboardWatch>("planned");
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<ClipboardWatch>("settled");
    QTest::newRow("on xcb") << ClipboardWatch::XWayland << "xcb" << ClipboardWatch::XWayland;
    QTest::newRow("X server gone, on wayland")
        << ClipboardWatch::XWayland << "wayland" << ClipboardWatch::FocusOnly;
    QTest::newRow("data control on wayland")
        << ClipboardWatch::DataControl << "wayland" << ClipboardWatch::DataControl;
    QTest::newRow("X11 session") << ClipboardWatch::QtClipboard << "xcb"
                                 << ClipboardWatch::QtClipboard;
}

void TestClipboardWatch::xwaylandThatFellBack()
{
    QFETCH(ClipboardWatch, planned);
    QFETCH(QString, platformName);
    QFETCH(ClipboardWatch, settled);
    QCOMPARE(settledClipboardWatch(planned, platformName), settled);
}

QTEST_GUILESS_MAIN(TestClipboardWatch)
#include "tst_clipboardwatch.moc"
