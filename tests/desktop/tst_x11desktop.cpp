#include "MessagePopup.h"
#include "MessagePopupEx.h"
#include "TestHttpServer.h"
#include "TestProfile.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

// The atoms of a window property of type ATOM, as the window manager keeps it.
QList<xcb_atom_t> atoms(QWidget *window, const char *property)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, xcb_window_t(window->winId()),
                                                atom(property), XCB_ATOM_ATOM, 0, 64),
                               nullptr);
    QList<xcb_atom_t> found;
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        found = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return found;
}

} // namespace

// The popups as a window manager sees them (openbox on Xvfb): utility
// windows above the others, out of the task bar and the pager, with the
// program's name in their title.
class TestX11Desktop : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase();
    void popupsStayOutOfTheTaskBar_data();
    void popupsStayOutOfTheTaskBar();

private:
    std::unique_ptr<TestHttpServer> m_server;
};

void TestX11Desktop::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_server = std::make_unique<TestHttpServer>();
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
}

void TestX11Desktop::popupsStayOutOfTheTaskBar_data()
{
    QTest::addColumn<bool>("linkPopup");
    QTest::newRow("link popup") << true;
    QTest::newRow("message popup") << false;
}

void TestX11Desktop::popupsStayOutOfTheTaskBar()
{
    QFETCH(bool, linkPopup);
    std::unique_ptr<PopupBase> popup;
    if (linkPopup)
        popup = std::make_unique<MessagePopup>();
    else
        popup = std::make_unique<MessagePopupEx>();
    popup->showPopup(false);
    QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
    QTRY_VERIFY(atoms(popup.get(), "_NET_WM_STATE").contains(atom("_NET_WM_STATE_SKIP_TASKBAR")));
    const QList<xcb_atom_t> state = atoms(popup.get(), "_NET_WM_STATE");
    QVERIFY(state.contains(atom("_NET_WM_STATE_SKIP_PAGER")));
    QVERIFY(state.contains(atom("_NET_WM_STATE_ABOVE")));
    QVERIFY(
        atoms(popup.get(), "_NET_WM_WINDOW_TYPE").contains(atom("_NET_WM_WINDOW_TYPE_UTILITY")));
    // Shown without taking the keyboard from the window the user types in.
    QVERIFY(!popup->isActiveWindow());
}

QTEST_MAIN(TestX11Desktop)
#include "tst_x11desktop.moc"
