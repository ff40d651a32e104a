#pragma once

#include <QObject>

class QWidget;

// Lets the user resize a frameless window by pressing on its outermost
// pixels, where the window shows its own border. Off until enabled.
class EdgeResizer : public QObject
{
public:
    explicit EdgeResizer(QWidget *window);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Qt::Edges edgesAt(const QPoint &pos) const;

    QWidget *m_window;
    bool m_enabled = false;
};
