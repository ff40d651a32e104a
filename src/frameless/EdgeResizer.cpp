/*
 * Watches one window's events through an event filter so that the user can resize it from its
 * edges. While enabled, mouse tracking makes moves arrive with no button held, so the cursor can
 * show which edges lie under the pointer; a left press there hands the resize to the platform
 * through startSystemResize.
 */
#include "EdgeResizer.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
// Width in pixels of the band along each side that counts as an edge.
constexpr int kBorder = 4;
} // namespace

EdgeResizer::EdgeResizer(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void EdgeResizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_window->setMouseTracking(enabled);
    if (!enabled)
        m_window->unsetCursor();
}

Qt::Edges EdgeResizer::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (pos.x() < kBorder)
        edges |= Qt::LeftEdge;
    // With a 200-pixel-wide window, x from 196 to 199 is the right edge; under 8 pixels wide, one
    // x can be both left and right.
    if (pos.x() >= m_window->width() - kBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= m_window->height() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

bool EdgeResizer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled || watched != m_window)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const Qt::Edges edges = edgesAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Corners take the diagonal cursors; a single side, or any other mix, the horizontal or
        // vertical one.
        if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
            m_window->setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
            m_window->setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            m_window->setCursor(Qt::SizeHorCursor);
        else if (edges)
            m_window->setCursor(Qt::SizeVerCursor);
        else
            m_window->unsetCursor();
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::Edges edges = edgesAt(mouse->position().toPoint());
        // The press is consumed only when the system resize started; otherwise the window still
        // gets it.
        if (mouse->button() == Qt::LeftButton && edges && m_window->windowHandle())
            return m_window->windowHandle()->startSystemResize(edges);
    }
    return false;
}
