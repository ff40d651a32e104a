/*
 * Watches show, hide and close events on every window through an event filter on the whole
 * application, and reports window visibility to the core. eventFilter folds a burst of such events
 * into one queued check. check reports only when the visibility differs from the last report,
 * while report also runs after each message the core link has handled. The constructor runs check
 * at once, so the core hears the starting state.
 */
#include "WindowWatch.h"

#include "ClientMessages.h"
#include "CoreLink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

bool WindowWatch::anyWindowVisible()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWindow *window) { return window->isVisible(); });
}

WindowWatch::WindowWatch(CoreLink *core, QObject *parent)
    : QObject(parent)
    , m_core(core)
{
    qApp->installEventFilter(this);
    connect(m_core, &CoreLink::handled, this, &WindowWatch::report);
    // m_visible is still -1 here, and 0 or 1 never equals it, so this first check always reports.
    check();
}

bool WindowWatch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::Close)
        && watched->isWindowType() && !m_checkPending) {
        // Decided once the event has done its work.
        m_checkPending = true;
        // Queued so that check runs after the event has reached its window. m_checkPending keeps a
        // burst of events to one queued check until that check clears it.
        QMetaObject::invokeMethod(this, &WindowWatch::check, Qt::QueuedConnection);
    }
    // Returning false lets every event go on to its target untouched.
    return false;
}

void WindowWatch::check()
{
    m_checkPending = false;
    if (int(anyWindowVisible()) != m_visible)
        report();
}

void WindowWatch::report()
{
    // Stored as 0 or 1, so that check can compare it with the int of the current answer.
    m_visible = anyWindowVisible();
    m_core->send(ClientMessage::ToCore::kWindows,
                 {{QStringLiteral("visible"), bool(m_visible)},
                  {QStringLiteral("handled"), m_core->handledCount()}});
}
