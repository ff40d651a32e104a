#include "SWebBrowser.h"
#include "ui_SWebBrowser.h"

#include "SkinPath.h"
#include "WebAxWidget.h"

#include <QMovie>

namespace {
enum Page
{
    BrowserPage = 0,
    WaitingPage = 1
};
} // namespace

SWebBrowser::SWebBrowser(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SWebBrowser)
{
    ui->setupUi(this);
    connect(ui->webBrowser, &WebAxWidget::DocumentComplete, this,
            &SWebBrowser::st_documentComplete);
    connect(ui->webBrowser, &WebAxWidget::PageTrouble, this, &SWebBrowser::st_pageTrouble);

    ui->label->setFixedSize(39, 39);
    // The animation runs only while the waiting page is on screen (see
    // showEvent): a hidden pane, such as a tab in the background or a dialog
    // not yet opened, must not wake the program 12 times a second.
    m_waitMovie = new QMovie(skinFile(QStringLiteral("wait.gif")), QByteArray(), ui->label);
    ui->label->setMovie(m_waitMovie);
    ui->stackedWidget->setCurrentIndex(WaitingPage);
    ui->statusLine->hide();
}

SWebBrowser::~SWebBrowser()
{
    delete ui;
}

WebAxWidget *SWebBrowser::webAxWidget() const
{
    return ui->webBrowser;
}

ClientCall *SWebBrowser::clientCall() const
{
    return ui->webBrowser->clientCall();
}

void SWebBrowser::callControl(const QString &method, const QString &argument)
{
    ui->webBrowser->dynamicCall(method.toUtf8().constData(), argument);
}

void SWebBrowser::callControl(const QString &method)
{
    ui->webBrowser->dynamicCall(method.toUtf8().constData());
}

void SWebBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (ui->stackedWidget->currentIndex() == WaitingPage)
        m_waitMovie->start();
}

void SWebBrowser::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_waitMovie->stop();
}

// A loaded document ends the waiting; the animation stops, so that an idle
// pane costs nothing.
void SWebBrowser::st_documentComplete()
{
    m_waitMovie->stop();
    ui->statusLine->hide();
    ui->stackedWidget->setCurrentIndex(BrowserPage);
}

void SWebBrowser::st_pageTrouble(PageRecovery::Trouble trouble)
{
    showWaiting(PageRecovery::waitingLine(trouble));
}

void SWebBrowser::showWaiting(const QString &line)
{
    ui->statusLine->setText(line);
    ui->statusLine->setVisible(!line.isEmpty());
    ui->stackedWidget->setCurrentIndex(WaitingPage);
    if (isVisible())
        m_waitMovie->start();
}
