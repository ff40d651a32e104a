#pragma once

#include <QLabel>

// A label that reports every mouse-button release over it.
class ClickedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickedLabel(const QString &text = QString(), QWidget *parent = nullptr);

signals:
    void Clicked(ClickedLabel *clicked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
