#include "DragFrame.h"

#include <QMouseEvent>

DragFrame::DragFrame(QWidget *parent)
    : QFrame(parent)
{
}

void DragFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastGlobalPos = event->globalPosition().toPoint();
    event->accept();
}

// Relative to the previous report, and in global coordinates, so moving the
// window in reply does not disturb the next report.
void DragFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint global = event->globalPosition().toPoint();
    emit FrameMove(global - m_lastGlobalPos);
    m_lastGlobalPos = global;
    event->accept();
}
