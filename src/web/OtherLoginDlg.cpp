#include "OtherLoginDlg.h"
#include "ui_OtherLoginDlg.h"

#include "JsonParser.h"
#include "LoginPages.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "SkinPath.h"
#include "TitleBar.h"
#include "WebAxWidget.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>

OtherLoginDlg::OtherLoginDlg(QWidget *parent, int type)
    : SDialog(parent)
    , ui(new Ui::OtherLoginDlg)
    , m_waitLabel(new QLabel(this))
    , m_waitLine(new QLabel(this))
{
    ui->setupUi(this);
    setResizeEnable(false);
    m_titleBar->setText(tr("第三方登录"));
    setProductTitle(tr("第三方登录"));
    ui->WebBrowser->hide();

    QString page;
    switch (type) {
    case LoginPages::QQ: page = ServiceHost::url(ServicePath::kQqLogin); break;
    case LoginPages::Taobao: page = ServiceHost::url(ServicePath::kTaobaoLogin); break;
    case LoginPages::SinaWeibo:
        page = ServiceHost::url(ServicePath::kSinaLogin);
        setFixedSize(570, 380);
        break;
    case LoginPages::Alipay:
        page = ServiceHost::url(ServicePath::kAlipayLogin);
        setFixedSize(930, 600);
        break;
    default: break;
    }
    connect(ui->WebBrowser, &WebAxWidget::DocumentComplete, this,
            &OtherLoginDlg::st_documentComplete);
    connect(ui->WebBrowser, &WebAxWidget::PageTrouble, this, &OtherLoginDlg::st_pageTrouble);
    ui->WebBrowser->dynamicCall("Navigate(const QString&)", page);

    m_waitLabel->setObjectName(QStringLiteral("waitLabel"));
    m_waitLabel->setFixedSize(39, 39);
    auto *movie = new QMovie(skinFile(QStringLiteral("wait.gif")), QByteArray(), m_waitLabel);
    movie->start();
    m_waitLabel->setMovie(movie);
    m_waitLabel->move(width() / 2, height() / 2 - 90);

    m_waitLine->setObjectName(QStringLiteral("waitLine"));
    m_waitLine->setAlignment(Qt::AlignCenter);
    m_waitLine->setGeometry(0, m_waitLabel->geometry().bottom() + 12, width(), 20);
    m_waitLine->hide();
}

OtherLoginDlg::~OtherLoginDlg()
{
    delete ui;
}

// Only the top-level document is reported by the browser, also one sent
// with an error status (a failure answer may come as a 400 reply); its body
// text is read once the page has produced it.
void OtherLoginDlg::st_documentComplete()
{
    QPointer<OtherLoginDlg> self(this);
    ui->WebBrowser->readBodyText([self](const QString &text) {
        if (self)
            self->handlePageText(text);
    });
}

// The browser gives way to the animation until a page is there again.
void OtherLoginDlg::st_pageTrouble(PageRecovery::Trouble trouble)
{
    const QString line = PageRecovery::waitingLine(trouble);
    m_waitLine->setText(line);
    m_waitLine->setVisible(!line.isEmpty());
    showWaiting(true);
}

void OtherLoginDlg::showWaiting(bool waiting)
{
    ui->WebBrowser->setVisible(!waiting);
    m_waitLabel->setVisible(waiting);
    if (waiting) {
        m_waitLabel->movie()->start();
    } else {
        m_waitLabel->movie()->stop();
        m_waitLine->hide();
    }
}

void OtherLoginDlg::handlePageText(const QString &text)
{
    bool json = false;
    const QVariantMap answer = JsonParser::parse(text, json).toMap();
    // An ordinary page, such as the provider's login form; its text may be
    // empty when the form is in a frame.
    if (!json) {
        showWaiting(false);
        return;
    }
    const QString next = answer.value(QStringLiteral("url")).toString();
    if (!next.isEmpty())
        ui->WebBrowser->dynamicCall("Navigate(const QString&)", next);
    // The kinds of answer are told apart by the words they contain.
    if (text.contains(QLatin1String("id")) && text.contains(QLatin1String("username"))) {
        emit sl_OtherLoginReply(text);
        accept();
    } else if (text.contains(QLatin1String("code")) && text.contains(QLatin1String("400"))) {
        reject();
    }
}
