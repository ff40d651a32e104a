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

    ui->label->setFixedSize(39, 39);
    m_waitMovie = new QMovie(skinFile(QStringLiteral("wait.gif")), QByteArray(), ui->label);
    m_waitMovie->start();
    ui->label->setMovie(m_waitMovie);
    ui->stackedWidget->setCurrentIndex(WaitingPage);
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

// The first loaded document ends the waiting for good; the animation stops,
// so that an idle pane costs nothing.
void SWebBrowser::st_documentComplete()
{
    m_waitMovie->stop();
    ui->stackedWidget->setCurrentIndex(BrowserPage);
}
