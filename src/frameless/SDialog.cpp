/*
 * Builds a frameless dialog whose TitleBar is a child laid over its top edge and kept at the
 * dialog's width on each resize; the top contents margin equals the bar's height, so the layout
 * starts below it. The bar's close goes through the virtual closeWindow, so derived dialogs can
 * change what closing does.
 */
#include "SDialog.h"

#include "EdgeResizer.h"
#include "TitleBar.h"

SDialog::SDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_titleBar(new TitleBar(this))
    , m_resizer(new EdgeResizer(this))
{
    m_resizer->setEnabled(true);
    placeTitleBar();
    connect(m_titleBar, &TitleBar::closeClicked, this, [this] { closeWindow(); });
    connect(m_titleBar, &TitleBar::miniClicked, this, &QWidget::showMinimized);
}

void SDialog::setResizeEnable(bool enable)
{
    m_resizer->setEnabled(enable);
}

void SDialog::setProductTitle(const QString &what)
{
    setWindowTitle(tr("%1 - 瑞返宝").arg(what));
}

void SDialog::closeWindow()
{
    reject();
}

void SDialog::resizeEvent(QResizeEvent *event)
{
    placeTitleBar();
    QDialog::resizeEvent(event);
}

// The dialog's top margin keeps its layout clear of the title bar.
void SDialog::placeTitleBar()
{
    const int height = m_titleBar->height();
    m_titleBar->setGeometry(0, 0, width(), height);
    m_titleBar->raise();
    if (contentsMargins().top() != height)
        setContentsMargins(0, height, 0, 0);
}
