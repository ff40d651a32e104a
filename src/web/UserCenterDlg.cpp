#include "UserCenterDlg.h"
#include "ui_UserCenterDlg.h"

#include "ClientCall.h"
#include "ControlName.h"
#include "JsonParser.h"
#include "SWebBrowser.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "TitleBar.h"

#include <QCloseEvent>
#include <QLayout>
#include <QPushButton>

UserCenterDlg::UserCenterDlg(QWidget *parent)
    : SDialog(parent)
    , ui(new Ui::UserCenterDlg)
    , m_freshButton(new QPushButton)
    , m_quitButton(new QPushButton)
{
    ui->setupUi(this);
    setResizeEnable(false);
    m_titleBar->setText(QString());
    setProductTitle(tr("个人中心"));

    m_freshButton->setObjectName(QStringLiteral("title_freshBtn"));
    m_quitButton->setObjectName(QStringLiteral("title_quitBtn"));
    QLayout *custom = m_titleBar->getCustomFrame()->layout();
    for (QPushButton *button : {m_freshButton, m_quitButton}) {
        button->setCursor(Qt::PointingHandCursor);
        custom->addWidget(button);
    }
    custom->setContentsMargins(0, 3, 40, 0);
    nameControl(m_freshButton, tr("刷新"));
    nameControl(m_quitButton, tr("退出登录"));
    connect(m_freshButton, &QPushButton::clicked, this, &UserCenterDlg::st_fresh);
    connect(m_quitButton, &QPushButton::clicked, this, &UserCenterDlg::st_quit);

    connect(ui->webWidget->clientCall(), &ClientCall::CppCall, this, &UserCenterDlg::CppCall);
}

UserCenterDlg::~UserCenterDlg()
{
    delete ui;
}

void UserCenterDlg::loadPage(const QString &token)
{
    QString address = ServiceHost::url(ServicePath::kAlipayBinding);
    if (!token.isEmpty())
        address = ServiceUrl::withToken(address, token);
    ui->webWidget->callControl(QStringLiteral("Navigate(const QString&)"), address);
}

// One use of the quit button ends that run as a logout, not every later one.
int UserCenterDlg::exec()
{
    m_stay = true;
    return SDialog::exec();
}

void UserCenterDlg::st_fresh()
{
    ui->webWidget->callControl(QStringLiteral("Refresh()"));
}

void UserCenterDlg::st_quit()
{
    m_stay = false;
    accept();
    emit closeUserCenterDlg();
}

void UserCenterDlg::closeEvent(QCloseEvent *event)
{
    accept();
    emit closeUserCenterDlg();
    SDialog::closeEvent(event);
}

void UserCenterDlg::CppCall(const QString &fun, const QString &param)
{
    if (fun != QLatin1String("bindFinished"))
        return;
    const QVariantMap bound = JsonParser::parse(param).toMap();
    BindInfo info;
    info.alipay_id = bound.value(QStringLiteral("alipay_id")).toString();
    info.alipay_name = bound.value(QStringLiteral("alipay_name")).toString();
    info.jinri = bound.value(QStringLiteral("jinri")).toFloat();
    info.weijiesuan = bound.value(QStringLiteral("weijiesuan")).toFloat();
    info.gongjiesheng = bound.value(QStringLiteral("gongjiesheng")).toFloat();
    info.level = bound.value(QStringLiteral("level")).toInt();
    info.score = bound.value(QStringLiteral("score")).toInt();
    emit bindFinished(&info);
}
