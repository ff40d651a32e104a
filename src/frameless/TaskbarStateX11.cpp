#include "TaskbarState.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

xcb_connection_t *x11Connection()
{
    // Other platforms (Wayland, offscreen) may answer for X11 too, without a
    // connection of their own.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

namespace TaskbarState {

// The window manager owns the state of a mapped window: the states are asked
// for with a client message to the root window, as EWMH describes. Qt sets
// the state property itself when it maps a window, so an earlier property
// would be lost.
void skip(QWidget *window)
{
    xcb_connection_t *connection = window && window->isVisible() ? x11Connection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    constexpr uint32_t kAdd = 1;
    constexpr uint32_t kFromApplication = 1;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = kAdd;
    event.data.data32[1] = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    event.data.data32[3] = kFromApplication;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

} // namespace TaskbarState
