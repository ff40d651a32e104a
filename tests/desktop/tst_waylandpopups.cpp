// The whole client in a Wayland session with XWayland, beside one of
// today's compositors (run-on-testing-compositor --xwayland): a Wayland
// terminal has the keyboard, three links are copied there, each must be
// heard, and the link popup must show at the bottom-right corner of the
// screen, above the other windows, as a window the compositor neither
// places nor gives the keyboard to. What it sees goes to the desktop
// report (scripts/desktop-matrix).

#include "CompositorSession.h"
#include "DesktopReport.h"
#include "DesktopTool.h"
#include "SessionClient.h"
#include "TestProfile.h"
#include "X11WindowInfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList kLinks{QStringLiteral("https://item.taobao.com/item.htm?id=520813250866"),
                         QStringLiteral("https://detail.tmall.com/item.htm?id=520813250867"),
                         QStringLiteral("https://item.taobao.com/item.htm?id=520813250868")};
const QString kPopupTitle = QStringLiteral("复制链接成功,去购物拿返利 - 瑞返宝");
constexpr int kStartMs = 60000;
// The popup keeps this many pixel columns free at the screen's right.
constexpr int kRightMargin = 20;

using CompositorSession::asCompositorUser;
using DesktopTool::output;
using DesktopTool::run;

// sway's windows, each by its app_id (a Wayland program) or its X11 class,
// and the one with the keyboard.
struct SwayWindows
{
    QStringList names;
    QString focused;
};

SwayWindows swayWindows()
{
    const QByteArray tree =
        output(asCompositorUser(),
               {QStringLiteral("swaymsg"), QStringLiteral("-t"), QStringLiteral("get_tree")})
            .toUtf8();
    SwayWindows windows;
    std::function<void(const QJsonObject &)> collect = [&](const QJsonObject &node) {
        const QString appId = node.value(QLatin1String("app_id")).toString();
        const QString name = appId.isEmpty() ? node.value(QLatin1String("window_properties"))
                                                   .toObject()
                                                   .value(QLatin1String("class"))
                                                   .toString()
                                             : appId;
        if (!name.isEmpty()) {
            windows.names.append(name);
            if (node.value(QLatin1String("focused")).toBool())
                windows.focused = name;
        }
        for (const char *children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
                collect(child.toObject());
        }
    };
    collect(QJsonDocument::fromJson(tree).object());
    return windows;
}

QString swayFocus()
{
    return swayWindows().focused;
}

// How the client said it hears the copies.
QString clipboardPath(const QByteArray &log)
{
    if (log.contains("through ext_data_control_manager_v1"))
        return QStringLiteral("data control (ext)");
    if (log.contains("through zwlr_data_control_manager_v1"))
        return QStringLiteral("data control (wlr)");
    if (log.contains("running on XWayland"))
        return QStringLiteral("XWayland's clipboard");
    return QStringLiteral("none");
}

// The X11 window with the keyboard, as XWayland knows it: none of the
// client's while a Wayland program has it.
QString x11Focus()
{
    return output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
}

bool isClientWindow(const QString &window)
{
    return !window.isEmpty()
           && X11WindowInfo::of(window).wmClass.contains(QLatin1String("\"rebato\""));
}

// A foot terminal beside the compositor (app id "footterm") whose shell
// copies what the test hands it (OSC 52), as a copy made in a focused
// Wayland program does. Its files are in /tmp, which the chroot shares.
class CopyingTerminal
{
public:
    CopyingTerminal()
        : m_ready(QStringLiteral("/tmp/terminal-ready-%1").arg(QCoreApplication::applicationPid()))
        , m_pipe(QStringLiteral("/tmp/terminal-copies-%1").arg(QCoreApplication::applicationPid()))
    {
        QFile::remove(m_ready);
        QFile::remove(m_pipe);
    }

    ~CopyingTerminal()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
        QFile::remove(m_ready);
        QFile::remove(m_pipe);
    }

    // True once its shell runs, which is after its window is up.
    bool start()
    {
        const QByteArray pipe = QFile::encodeName(m_pipe);
        if (::mkfifo(pipe.constData(), 0600) != 0 || ::chmod(pipe.constData(), 0666) != 0)
            return false;
        m_process.start(asCompositorUser(),
                        {QStringLiteral("foot"), QStringLiteral("--app-id=footterm"),
                         QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("touch %1; while :; do read line < %2 && "
                                        "printf '\\033]52;c;%s\\007' \"$line\"; done")
                             .arg(m_ready, m_pipe)});
        return QTest::qWaitFor([this] { return QFile::exists(m_ready); }, 20000);
    }

    // Never waits for a terminal that is gone: the pipe opens only while
    // the terminal's shell reads it.
    bool copy(const QString &text)
    {
        int fd = -1;
        (void)QTest::qWaitFor(
            [&] {
                fd = ::open(QFile::encodeName(m_pipe).constData(), O_WRONLY | O_NONBLOCK);
                return fd >= 0;
            },
            5000);
        if (fd < 0)
            return false;
        const QByteArray line = text.toUtf8().toBase64() + '\n';
        const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
        ::close(fd);
        return written;
    }

    // Whether a copy of no link (nothing pops) reaches XWayland's clipboard
    // within 20 s: only a terminal with the keyboard can copy.
    bool copiesReachTheClipboard()
    {
        const QString probe =
            QStringLiteral("terminal copy %1").arg(QCoreApplication::applicationPid());
        const auto arrived = [&probe] {
            return output(QStringLiteral("xclip"),
                          {QStringLiteral("-o"), QStringLiteral("-selection"),
                           QStringLiteral("clipboard")})
                   == probe;
        };
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && copy(probe)) {
            if (QTest::qWaitFor(arrived, 1000))
                return true;
        }
        return false;
    }

private:
    const QString m_ready;
    const QString m_pipe;
    QProcess m_process;
};

} // namespace

class TestWaylandPopups : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase();
    void linkPopupLeavesTheKeyboardToTheTerminal();

private:
    QString m_compositor;
};

void TestWaylandPopups::initTestCase()
{
    m_compositor = qEnvironmentVariable("REBATO_COMPOSITOR");
    if (asCompositorUser().isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs a compositor with XWayland (run-on-testing-compositor --xwayland)");
}

void TestWaylandPopups::linkPopupLeavesTheKeyboardToTheTerminal()
{
    SessionClient client(QStringLiteral(REBATO_PROGRAM),
                         {{QStringLiteral("CopyUrlMode"), 1}}, // the link popup
                         QStringLiteral("rebato.timing.debug=true;rebato.capture=true"));
    const auto logHas = [&client](const char *text) { return client.logHas(text); };
    const QByteArray &log = client.log();
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("main window shown"), log.constData(), kStartMs);
    // Through data control where the compositor offers it, else XWayland's
    // clipboard (GNOME).
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("") && clipboardPath(log) != QLatin1String("none"),
                              log.constData(), 10000);

    // The main window is on screen before the user turns to the terminal:
    // one that maps later takes the keyboard as any new window does.
    QString mainWindow;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(mainWindow = output(QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^瑞返宝$")})
                           .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        10000);
    // sway maps the X11 window as its own a little later; a window it maps
    // after the terminal would take the keyboard.
    if (m_compositor == QLatin1String("sway"))
        QTRY_VERIFY_WITH_TIMEOUT(swayWindows().names.contains(QLatin1String("rebato")), 10000);
    // GNOME leaves the keyboard with the window in use when another one
    // maps: there the user first minimises the client's main window.
    if (m_compositor == QLatin1String("mutter")) {
        QCOMPARE(run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), mainWindow}), 0);
    }
    // The terminal comes after the main window and has the keyboard.
    CopyingTerminal terminal;
    QVERIFY(terminal.start());
    // sway leaves the keyboard with the client's main window when the
    // terminal maps: the user clicks into the terminal (again, should the
    // terminal's shell have come before its window).
    if (m_compositor == QLatin1String("sway")) {
        QTRY_VERIFY_WITH_TIMEOUT(
            run(asCompositorUser(),
                {QStringLiteral("swaymsg"), QStringLiteral("[app_id=footterm] focus")})
                    == 0
                && swayFocus() == QLatin1String("footterm"),
            10000);
    }

    DesktopReport::record(QStringLiteral("clipboard"), clipboardPath(log));
    const bool dataControl = clipboardPath(log).startsWith(QLatin1String("data control"));
    // The terminal has the keyboard once its copies reach the clipboard.
    if (!dataControl)
        QVERIFY(terminal.copiesReachTheClipboard());
    // Each copy of another item is heard once, with the terminal focused.
    int heard = 0;
    for (const QString &link : kLinks) {
        // wl-copy copies through data control where the compositor offers
        // it; elsewhere (GNOME) it needs the keyboard for a window of its
        // own, which the compositor does not give it: the terminal copies.
        if (dataControl)
            QCOMPARE(run(asCompositorUser(), {QStringLiteral("wl-copy"), link}), 0);
        else
            QVERIFY(terminal.copy(link));
        if (QTest::qWaitFor([&] { return logHas("") && log.count("link recognised") > heard; },
                            10000))
            ++heard;
    }
    DesktopReport::record(QStringLiteral("copies"),
                          QStringLiteral("%1/%2").arg(heard).arg(kLinks.size()));
    QCOMPARE(heard, kLinks.size());
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("popup shown"), log.constData(), 20000);

    QString popup;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(popup = output(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^%1$").arg(kPopupTitle)}))
             .isEmpty(),
        10000);
    popup = popup.section(QLatin1Char('\n'), 0, 0);
    const X11WindowInfo window = X11WindowInfo::of(popup);
    const QSize screen = X11WindowInfo::screenSize();
    const bool inTheCorner = window.geometry.right() == screen.width() - 1 - kRightMargin
                             && window.geometry.bottom() == screen.height() - 1;
    DesktopReport::record(QStringLiteral("popup"),
                          inTheCorner && window.overrideRedirect
                              ? QStringLiteral("bottom-right, above")
                              : QStringLiteral("at %1,%2%3")
                                    .arg(window.geometry.x())
                                    .arg(window.geometry.y())
                                    .arg(window.overrideRedirect ? "" : ", managed"));
    // The keyboard stays with the terminal a moment after the popup showed.
    // sway says where its keyboard goes; elsewhere XWayland's focus tells
    // whether a window of the client has it (a Wayland program's focus
    // leaves it on none of them).
    QTest::qWait(1000);
    const QString focus = x11Focus();
    const QString swayFocused = m_compositor == QLatin1String("sway") ? swayFocus() : QString();
    const bool terminalKeepsKeyboard = m_compositor == QLatin1String("sway")
                                           ? swayFocused == QLatin1String("footterm")
                                           : !isClientWindow(focus);
    DesktopReport::record(QStringLiteral("keyboard"), terminalKeepsKeyboard
                                                          ? QStringLiteral("stays in the terminal")
                                                          : QStringLiteral("taken by the client"));
    DesktopReport::record(QStringLiteral("identity"), window.wmClass);
    // The headless sessions run no panel.
    DesktopReport::record(QStringLiteral("tray"),
                          log.contains("The desktop shows no tray")
                              ? QStringLiteral("none seen (no panel in the headless session)")
                              : QStringLiteral("icon"));
    CompositorSession::saveScreenshot(QStringLiteral("popup"));
    // Left to itself by the window manager: placed where it asked, above
    // the managed windows, and never given the keyboard.
    QVERIFY(window.overrideRedirect);
    // Unmanaged windows of most types get the keyboard when they map
    // (wlroots); utility windows (Qt's tool windows) do not.
    QVERIFY(output(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), popup, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                .contains(QLatin1String("_NET_WM_WINDOW_TYPE_UTILITY")));
    QCOMPARE(window.geometry.right(), screen.width() - 1 - kRightMargin);
    QCOMPARE(window.wmClass, QStringLiteral("\"rebato\", \"rebato\""));
    QCOMPARE(window.geometry.bottom(), screen.height() - 1);
    QVERIFY2(terminalKeepsKeyboard,
             qPrintable(QStringLiteral("X11 focus: %1 (the popup %2, the main window %3); "
                                       "sway's: %4")
                            .arg(focus, popup, mainWindow, swayFocused)));

    QVERIFY(client.terminate());
}

QTEST_MAIN(TestWaylandPopups)
#include "tst_waylandpopups.moc"
