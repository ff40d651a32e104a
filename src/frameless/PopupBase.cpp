#include "PopupBase.h"

#include "TaskbarState.h"
#include "Timing.h"
#include "TitleBar.h"
#include "WebAddress.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPopups, "rebato.popups")

namespace {

bool onXWayland()
{
    return QGuiApplication::platformName() == QLatin1String("xcb")
           && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

PopupBase::PopupBase(const QString &title)
    : SDialog(nullptr)
    , m_closeTimer(new QTimer(this))
{
    // A tool window: a utility window above the others, not an application
    // window of its own.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // On XWayland the compositor's window manager places a managed window
    // where it likes (centred, tiled) and gives it the focus: the popup is
    // left unmanaged there, as notification windows are on X11, so that it
    // stays at its corner above the others; an unmanaged utility window
    // (Qt's type for a tool window) is not given the keyboard.
    if (onXWayland())
        flags |= Qt::X11BypassWindowManagerHint;
    setWindowFlags(flags);
    // A popup appears while the user works elsewhere: it does not take the
    // keyboard from the window they are typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closed from outside (a change of user closes every window): gone too.
    setAttribute(Qt::WA_DeleteOnClose);
    setResizeEnable(false);
    m_titleBar->setText(title);
    setProductTitle(title);
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &PopupBase::st_displayDone);
}

// 20 pixel columns stay free at the right of the available area (above the
// task bar), none below.
void PopupBase::placeAtScreenCorner()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // QRect's right() and bottom() are the last pixels inside.
    const QRect available = screen->availableGeometry();
    move(available.x() + available.width() - width() - 20,
         available.y() + available.height() - height());
}

void PopupBase::showPopup(bool autoClose)
{
    if (autoClose || m_closeTimer->isActive())
        m_closeTimer->start(m_closeDelayMs);
    // A popup already on screen shows its new content now; a new one says
    // so when it is shown.
    if (isVisible())
        Timing::mark("popup shown again");
    show();
    raise();
}

void PopupBase::closeWindow()
{
    st_displayDone();
}

void PopupBase::reject()
{
    st_displayDone();
}

void PopupBase::showEvent(QShowEvent *event)
{
    SDialog::showEvent(event);
    // Out of the task bar once the window is mapped, which follows this event.
    QTimer::singleShot(0, this, [this] { TaskbarState::skip(this); });
    Timing::mark("popup shown");
}

bool PopupBase::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        m_closeTimer->stop();
    else if (event->type() == QEvent::Leave)
        m_closeTimer->start(m_closeDelayMs);
    return SDialog::event(event);
}

void PopupBase::on_lookUpBtn_clicked()
{
    emit sl_lookUp();
    // The address may come from a service reply: only a web address opens.
    if (WebAddress::isOpenable(m_lookUpUrl))
        QDesktopServices::openUrl(m_lookUpUrl);
    else
        qCDebug(lcPopups) << "Look-up refused for a" << m_lookUpUrl.scheme() << "address";
    st_displayDone();
}

// The popup may be closing from inside its own page's script call, so it is
// deleted later, never at once.
void PopupBase::st_displayDone()
{
    hide();
    deleteLater();
}
