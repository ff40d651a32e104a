#pragma once

#include <QFrame>
#include <QPoint>

// A frame that reports left-button drags as movements in screen pixels, so
// that its window can follow the mouse.
class DragFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DragFrame(QWidget *parent = nullptr);

signals:
    // The movement since the previous report (not a position).
    void FrameMove(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_lastGlobalPos;
};
