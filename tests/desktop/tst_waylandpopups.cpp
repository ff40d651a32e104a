// The whole client in a Wayland session with XWayland, beside one of
// today's compositors (run-on-testing-compositor --xwayland): a Wayland
// terminal has the keyboard, a link is copied there, and the link popup
// must show at the bottom-right corner of the screen, above the other
// windows, as a window the compositor neither places nor gives the
// keyboard to.

#include "TestProfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QtTest>

namespace {

const QString kLink = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866");
const QString kPopupTitle = QStringLiteral("复制链接成功,去购物拿返利 - 瑞返宝");
constexpr int kStartMs = 60000;
// The popup keeps this many pixel columns free at the screen's right.
constexpr int kRightMargin = 20;

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Runs a program of the compositor's chroot beside it, as its user.
QString asCompositorUser()
{
    return qEnvironmentVariable("REBATO_AS_COMPOSITOR_USER");
}

// What xwininfo says of an X11 window: its absolute geometry and whether
// the window manager leaves it alone (override-redirect).
struct X11Window
{
    QRect geometry;
    bool overrideRedirect = false;
};

// The window `id`, or the root window for an empty id.
X11Window x11Window(const QString &id)
{
    X11Window window;
    const QString info =
        output(QStringLiteral("xwininfo"), id.isEmpty() ? QStringList{QStringLiteral("-root")}
                                                        : QStringList{QStringLiteral("-id"), id});
    const auto number = [&info](const char *label) {
        const qsizetype at = info.indexOf(QLatin1String(label));
        return at < 0 ? -1
                      : info.mid(at + qstrlen(label))
                            .section(QLatin1Char('\n'), 0, 0)
                            .trimmed()
                            .toInt();
    };
    window.geometry = QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                            number("Width:"), number("Height:"));
    window.overrideRedirect = info.contains(QLatin1String("Override Redirect State: yes"));
    return window;
}

// WM_CLASS as xprop prints it: the desktop entry's id, so that the desktop
// tells whose window it is.
QString popupClass(const QString &window)
{
    return output(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), window.section(QLatin1Char('\n'), 0, 0),
                   QStringLiteral("WM_CLASS")})
        .section(QLatin1String(" = "), 1);
}

QSize screenSize()
{
    return x11Window(QString()).geometry.size();
}

// sway's focused window: its app_id (a Wayland program) or its X11 class.
QString swayFocus()
{
    const QByteArray tree =
        output(asCompositorUser(),
               {QStringLiteral("swaymsg"), QStringLiteral("-t"), QStringLiteral("get_tree")})
            .toUtf8();
    std::function<QString(const QJsonObject &)> focused = [&](const QJsonObject &node) {
        if (node.value(QLatin1String("focused")).toBool()) {
            const QString appId = node.value(QLatin1String("app_id")).toString();
            return appId.isEmpty() ? node.value(QLatin1String("window_properties"))
                                         .toObject()
                                         .value(QLatin1String("class"))
                                         .toString()
                                   : appId;
        }
        for (const char *children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &child : node.value(QLatin1String(children)).toArray()) {
                const QString found = focused(child.toObject());
                if (!found.isEmpty())
                    return found;
            }
        }
        return QString();
    };
    return focused(QJsonDocument::fromJson(tree).object());
}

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
    QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME")
                           + QStringLiteral("/rebato/settings.ini"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("FirstRun"), false);
    settings.setValue(QStringLiteral("AutoLogin"), false);
    settings.setValue(QStringLiteral("CopyUrlMode"), 1); // the link popup
    settings.sync();

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session's own choice of platform, as a user's start has it.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("rebato.timing.debug=true;rebato.capture=true"));
    // Nothing answers there: the pages wait, the popup shows all the same.
    environment.insert(QStringLiteral("REBATO_SERVICE_HOST"), QStringLiteral("127.0.0.1:9"));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(REBATO_PROGRAM), {});
    QByteArray log;
    const auto logHas = [&](const char *text) {
        log += client.readAll();
        return log.contains(text);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("main window shown"), log.constData(), kStartMs);
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("through the compositor's data control"), log.constData(),
                              10000);

    // The terminal comes after the main window and has the keyboard; its
    // shell says when the window is up.
    // In /tmp, which the chroot shares.
    const QString ready = QStringLiteral("/tmp/terminal-ready-")
                          + QString::number(QCoreApplication::applicationPid());
    QFile::remove(ready);
    QProcess terminal;
    terminal.start(asCompositorUser(), {QStringLiteral("foot"), QStringLiteral("--app-id=footterm"),
                                        QStringLiteral("sh"), QStringLiteral("-c"),
                                        QStringLiteral("touch %1; exec sleep 600").arg(ready)});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 20000);
    // sway leaves the keyboard with the client's main window when the
    // terminal maps: the user clicks into the terminal (again, should the
    // terminal's shell have come before its window).
    if (m_compositor == QLatin1String("sway")) {
        QTRY_VERIFY_WITH_TIMEOUT(
            QProcess::execute(asCompositorUser(), {QStringLiteral("swaymsg"),
                                                   QStringLiteral("[app_id=footterm] focus")})
                    == 0
                && swayFocus() == QLatin1String("footterm"),
            10000);
    }

    QCOMPARE(QProcess::execute(asCompositorUser(), {QStringLiteral("wl-copy"), kLink}), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("popup shown"), log.constData(), 20000);

    QString popup;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(popup = output(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^%1$").arg(kPopupTitle)}))
             .isEmpty(),
        10000);
    const X11Window window = x11Window(popup.section(QLatin1Char('\n'), 0, 0));
    // Left to itself by the window manager: placed where it asked, above
    // the managed windows, and never given the keyboard.
    QVERIFY(window.overrideRedirect);
    // Unmanaged windows of most types get the keyboard when they map
    // (wlroots); utility windows (Qt's tool windows) do not.
    QVERIFY(output(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), popup.section(QLatin1Char('\n'), 0, 0),
                    QStringLiteral("_NET_WM_WINDOW_TYPE")})
                .contains(QLatin1String("_NET_WM_WINDOW_TYPE_UTILITY")));
    const QSize screen = screenSize();
    QCOMPARE(window.geometry.right(), screen.width() - 1 - kRightMargin);
    QCOMPARE(popupClass(popup), QStringLiteral("\"rebato\", \"rebato\""));
    QCOMPARE(window.geometry.bottom(), screen.height() - 1);

    terminal.kill();
    terminal.waitForFinished(5000);
    QFile::remove(ready);
    client.terminate();
    QVERIFY(client.waitForFinished(15000));
}

QTEST_MAIN(TestWaylandPopups)
#include "tst_waylandpopups.moc"
