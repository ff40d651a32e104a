/*
 * Builds a fixed-height strip: the title label at the left, a stretch, then the custom frame and
 * the two buttons at the right, with minimise hidden at first. Button clicks are forwarded as
 * closeClicked and miniClicked. A left press on the bar itself asks the platform to move the
 * window; if that is refused, press, move and release drag it by hand through m_dragOffset and
 * m_dragging.
 */
#include "TitleBar.h"

#include "ControlName.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

namespace {
constexpr int kHeight = 30;
constexpr int kButtonSize = 28;
} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_customFrame(new QFrame(this))
    , m_miniBtn(new QPushButton(this))
    , m_closeBtn(new QPushButton(this))
{
    setObjectName(QStringLiteral("titleBar"));
    // Needed for a plain QWidget subclass to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);

    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_customFrame->setObjectName(QStringLiteral("customFrame"));
    m_customFrame->setLayout(new QHBoxLayout);
    m_customFrame->layout()->setContentsMargins(0, 0, 0, 0);
    m_miniBtn->setObjectName(QStringLiteral("miniBtn"));
    nameControl(m_miniBtn, tr("最小化"));
    m_miniBtn->hide();
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    nameControl(m_closeBtn, tr("关闭"));
    for (QPushButton *button : {m_miniBtn, m_closeBtn}) {
        button->setFixedSize(kButtonSize, kButtonSize);
        // Clicking a button then leaves keyboard focus in the window's content.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addWidget(m_customFrame);
    layout->addWidget(m_miniBtn);
    layout->addWidget(m_closeBtn);

    connect(m_closeBtn, &QPushButton::clicked, this, &TitleBar::closeClicked);
    connect(m_miniBtn, &QPushButton::clicked, this, &TitleBar::miniClicked);
}

void TitleBar::setText(const QString &text)
{
    m_title->setText(text);
}

QString TitleBar::text() const
{
    return m_title->text();
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; elsewhere (and on
    // platforms without window management) the window follows by hand.
    QWindow *handle = window()->windowHandle();
    // Once the system move has started, the manual drag state is left untouched.
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    // Example: with the pointer at (500, 300) and the window at (400, 280), the offset is (100,
    // 20), and every move keeps the window's corner that far from the pointer.
    m_dragOffset = event->globalPosition().toPoint() - window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    window()->move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared on every release, of any button, which ends a manual drag.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
