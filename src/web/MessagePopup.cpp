#include "MessagePopup.h"
#include "ui_MessagePopup.h"

#include "ClientCall.h"
#include "ControlName.h"
#include "SWebBrowser.h"
#include "ServiceHost.h"
#include "ServicePaths.h"

MessagePopup::MessagePopup()
    : PopupBase(tr("复制链接成功,去购物拿返利"))
    , ui(new Ui::MessagePopup)
{
    ui->setupUi(this);
    nameControl(ui->lookUpBtn, tr("查询返利"));
    placeAtScreenCorner();
    connect(ui->axWidget->clientCall(), &ClientCall::CppCall, this, &MessagePopup::CppCall);
}

MessagePopup::~MessagePopup()
{
    delete ui;
}

SWebBrowser *MessagePopup::pane() const
{
    return ui->axWidget;
}

void MessagePopup::setLink(const QString &link)
{
    // The whole link is one query value: everything but the unreserved
    // characters is escaped, "?", "&", "=", "/" and ":" included.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(link));
    const QString search =
        ServiceUrl::withToken(ServiceHost::url(ServicePath::kSearchPage).arg(encoded), token);
    m_lookUpUrl = QUrl::fromEncoded(search.toUtf8());
    ui->axWidget->callControl(QStringLiteral("Navigate(const QString&)"),
                              ServiceHost::url(ServicePath::kItemPage) + encoded);
}

void MessagePopup::CppCall(const QString &fun, const QString &)
{
    if (fun == QLatin1String("CancelMsgWindow"))
        st_displayDone();
}
