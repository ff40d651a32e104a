/*
 * Shows the service's registration page in a dialog of fixed size and turns the page's bridge
 * calls into the dialog's outcome. The constructor loads the register address into the embedded
 * browser and routes its ClientCall signal to CppCall. CppCall then either emits the account's id
 * and password or rejects the dialog.
 */
#include "WebRegsiter.h"
#include "ui_WebRegsiter.h"

#include "ClientCall.h"
#include "JsonParser.h"
#include "SWebBrowser.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "TitleBar.h"

WebRegsiter::WebRegsiter(QWidget *parent)
    : SDialog(parent)
    , ui(new Ui::WebRegsiter)
{
    ui->setupUi(this);
    setResizeEnable(false);
    m_titleBar->setText(tr("新用户注册"));
    setProductTitle(tr("新用户注册"));
    ui->axWidget->callControl(QStringLiteral("Navigate(const QString&)"),
                              ServiceHost::url(ServicePath::kRegister));
    connect(ui->axWidget->clientCall(), &ClientCall::CppCall, this, &WebRegsiter::CppCall);
}

WebRegsiter::~WebRegsiter()
{
    delete ui;
}

// The new account's identifier is its user name.
void WebRegsiter::CppCall(const QString &fun, const QString &param)
{
    // The parameter is parsed for every call but read only for the finished call. Unknown function
    // names fall through both branches and do nothing.
    const QVariantMap account = JsonParser::parse(param).toMap();
    if (fun == QLatin1String("RegsiterFinished")) {
        emit sl_RegistFinished(account.value(QStringLiteral("id")).toString(),
                               account.value(QStringLiteral("password")).toString());
    } else if (fun == QLatin1String("CancelRegsiterWindow")) {
        reject();
    }
}
