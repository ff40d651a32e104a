/*
 * Builds a frameless main window whose TitleBar sits in the menu-widget slot above a plain central
 * widget that receives the content layout. Edge resizing starts on, and the close button goes
 * through the virtual closeWindow.
 */
#include "SMainWindow.h"

#include "EdgeResizer.h"
#include "TitleBar.h"

#include <QLayout>
#include <QPushButton>

SMainWindow::SMainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags | Qt::Window | Qt::FramelessWindowHint)
    , m_titleBar(new TitleBar(this))
    , m_resizer(new EdgeResizer(this))
{
    setMenuWidget(m_titleBar); // the strip above the central widget
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(content);
    m_resizer->setEnabled(true);

    connect(m_titleBar, &TitleBar::closeClicked, this, [this] { closeWindow(); });
    connect(m_titleBar, &TitleBar::miniClicked, this, &QWidget::showMinimized);
}

// A form may already have put the layout on its own central widget.
void SMainWindow::initLayout(QLayout *layout)
{
    QWidget *content = centralWidget();
    if (content->layout() == layout)
        return;
    // The old layout is deleted first because setLayout does nothing on a widget that already has
    // one.
    delete content->layout();
    content->setLayout(layout);
}

void SMainWindow::setResizeEnable(bool enable)
{
    m_resizer->setEnabled(enable);
}

void SMainWindow::show()
{
    QMainWindow::show();
    raise();
    activateWindow();
}

void SMainWindow::closeWindow()
{
    close();
}
