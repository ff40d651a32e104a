#pragma once

#include <QPoint>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The title bar that frameless windows draw themselves: the title text, a
// frame for the window's own extra widgets, and minimise and close buttons.
// Dragging it moves the window.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

    // Extra widgets go into this frame's layout (a QHBoxLayout).
    QFrame *getCustomFrame() const { return m_customFrame; }
    // Hidden unless a window shows it.
    QPushButton *getMiniBtn() const { return m_miniBtn; }
    QPushButton *getCloseBtn() const { return m_closeBtn; }

signals:
    void closeClicked();
    void miniClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
    QFrame *m_customFrame;
    QPushButton *m_miniBtn;
    QPushButton *m_closeBtn;
    // Where the window's corner was relative to the pointer, while the
    // window is moved by hand (platforms that refuse a system move).
    QPoint m_dragOffset;
    bool m_dragging = false;
};
