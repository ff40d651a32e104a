/*
 * Emits Clicked with itself on every button release, before QLabel's own handling.
 */
#include "ClickedLabel.h"

ClickedLabel::ClickedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void ClickedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit Clicked(this);
    QLabel::mouseReleaseEvent(event);
}
