/*
 * Runs one login through to acceptance. An own-account login sends the typed name and password
 * through the shared WebService. A provider login goes through LoginPages. Both replies pass
 * readLoginReply, then fetchAvatarOrFinish and finishLogin. m_requestId holds the single request
 * the dialog waits for, so replies to any other request on the shared service are dropped,
 * including other objects' picture downloads. The dialog is disabled while a request runs, and the
 * failure paths and finishLogin enable it again. Credentials and the two boxes are stored only
 * after acceptance, and only for an own-account login.
 */
#include "LoginDlg.h"
#include "ui_LoginDlg.h"

#include "ControlName.h"
#include "LoginPages.h"
#include "RememberedPassword.h"
#include "ReplyText.h"
#include "RetryTimer.h"
#include "SMessageBox.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "SettingsStore.h"
#include "SkinPath.h"
#include "TitleBar.h"
#include "WebService.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLogin, "rebato.login")

LoginDlg::LoginDlg(QWidget *parent, LoginPages *pages)
    : SDialog(parent)
    , ui(new Ui::LoginDlg)
    , m_autoRetry(new RetryTimer(this))
    , m_pages(pages)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Drawer | Qt::WindowStaysOnTopHint);
    setResizeEnable(false);
    m_titleBar->setText(QString());
    setProductTitle(tr("登录"));

    SettingsStore *store = SettingsStore::instance();
    QString user, password;
    // The fields start with what RememberedPassword holds for the service's authority, while the
    // boxes come from the settings.
    RememberedPassword(ServiceHost::authority()).load(user, password);
    ui->ID_lineEdit->setText(user);
    ui->passWord_lineEdit->setText(password);
    ui->savePasswordCheckBtn->setChecked(store->savePassword());
    ui->autoLoginCheckBtn->setChecked(store->autoLogin());

    WebService *service = WebService::instance();
    connect(service, &WebService::getUserInfoFinished, this, &LoginDlg::st_getUserInfoFinished);
    connect(service, &WebService::getPictureFinished, this, &LoginDlg::st_getPictureFinished);
    // Only the current request is marked, so st_getUserInfoFinished can tell a service that was
    // not reached from any other failure.
    connect(service, &WebService::requestUnreachable, this, [this](uint id) {
        if (id == m_requestId)
            m_unreachable = true;
    });
    // Each retry resends whatever the fields hold at that moment. m_automatic stays set, so
    // another unreachable reply counts as one more failure.
    connect(m_autoRetry, &RetryTimer::retry, this, &LoginDlg::sendLogin);
    // textEdited fires only when the user types, not on setText, so only real typing ends the
    // automatic login and resets its retry count.
    connect(ui->ID_lineEdit, &QLineEdit::textEdited, this, &LoginDlg::st_stopAutomaticLogin);
    connect(ui->passWord_lineEdit, &QLineEdit::textEdited, this, &LoginDlg::st_stopAutomaticLogin);
    ui->statusLabel->hide();
    nameControls({
        {ui->ID_lineEdit, tr("账号")},
        {ui->passWord_lineEdit, tr("密码")},
        {ui->savePasswordCheckBtn, tr("记住密码")},
        {ui->autoLoginCheckBtn, tr("自动登录")},
        {ui->btn_login, tr("登录")},
        {ui->taobaoLoginBtn, tr("使用淘宝账号登录")},
        {ui->QQLoginBtn, tr("使用QQ账号登录")},
        {ui->sinaLoginBtn, tr("使用新浪微博账号登录")},
        {ui->JFBLoginBtn, tr("使用支付宝账号登录")},
    });
    // st_moveSelf adds the drag offset to the dialog's position.
    connect(ui->loginFrame, &DragFrame::FrameMove, this, &LoginDlg::st_moveSelf);
    connectPages();

    // This needs both a remembered name and password. It is deferred to the event loop so the
    // constructor finishes before the request disables the dialog.
    if (store->autoLogin() && !user.isEmpty() && !password.isEmpty())
        QTimer::singleShot(0, this, &LoginDlg::st_loginAutomatically);
}

LoginDlg::~LoginDlg()
{
    delete ui;
}

void LoginDlg::st_loginAutomatically()
{
    m_automatic = true;
    sendLogin();
}

// The user's own login ends the automatic one and its waiting.
void LoginDlg::on_btn_login_clicked()
{
    // Stopping first means a failure of this manual request is never retried by itself.
    st_stopAutomaticLogin();
    sendLogin();
}

void LoginDlg::st_stopAutomaticLogin()
{
    m_automatic = false;
    m_autoRetry->reset();
    ui->statusLabel->hide();
}

void LoginDlg::sendLogin()
{
    const QString user = ui->ID_lineEdit->text();
    const QString password = ui->passWord_lineEdit->text();
    // Empty fields show a box and leave the dialog enabled, with no request sent.
    if (user.isEmpty() || password.isEmpty()) {
        SMessageBox box(this);
        box.setText(tr("用户名或密码不能为空。"));
        box.exec();
        return;
    }
    m_unreachable = false;
    // The new id replaces the old one, so a late reply to an earlier attempt is ignored.
    m_requestId = WebService::instance()->getUserInfo(user, password);
    setEnabled(false);
}

void LoginDlg::st_getUserInfoFinished(uint id, bool succeed, const QByteArray &byteArray)
{
    if (id != m_requestId)
        return;
    if (!succeed) { // network error or time-out: the user may try again
        setEnabled(true);
        // Retrying needs both flags. For example, if the service is down during an automatic
        // login, requestUnreachable for this id sets m_unreachable before this reply arrives, so
        // the failure is counted and the status line shows. A plain time-out or a manual login
        // only re-enables the dialog.
        if (m_automatic && m_unreachable) {
            const int delay = m_autoRetry->attemptFailed();
            // Only the first failure is logged at info level; every later delay goes to debug.
            if (m_autoRetry->failures() == 1)
                qCInfo(lcLogin) << "Automatic login: no service yet; trying again by itself";
            qCDebug(lcLogin) << "Next automatic login in" << delay << "ms";
            ui->statusLabel->setText(tr("正在连接服务器…"));
            ui->statusLabel->show();
        }
        return;
    }
    // Any answered request ends the automatic mode, even one the service rejected.
    m_automatic = false;
    ui->statusLabel->hide();
    UserData read;
    if (!readLoginReply(replyText(byteArray), read)) {
        showLoginFailed();
        return;
    }
    m_user = read;
    // Clearing m_noSave is what marks an own-account login for saving in finishLogin.
    m_noSave = false;
    fetchAvatarOrFinish();
}

void LoginDlg::fetchAvatarOrFinish()
{
    if (m_user.photo.isEmpty()) {
        finishLogin();
        return;
    }
    // The avatar request takes over m_requestId, and the dialog stays disabled until its reply
    // comes.
    m_requestId = WebService::instance()->getPicture(QUrl(m_user.photo, QUrl::TolerantMode));
}

void LoginDlg::st_getPictureFinished(uint id, bool succeed, const QPixmap &pixmap)
{
    if (id != m_requestId)
        return;
    // With the id cleared, a repeated reply cannot finish the login twice.
    m_requestId = 0;
    if (succeed)
        m_user.pixmap = pixmap;
    else
        qCDebug(lcLogin) << "获取头像图片失败!";
    // A failed avatar download still completes the login, just without a pixmap.
    finishLogin();
}

void LoginDlg::showLoginFailed()
{
    setEnabled(true);
    SMessageBox box(this);
    box.setTitle(tr("登录失败"));
    box.setText(tr("用户名或密码错误，请重新输入。"));
    box.setIcon(QPixmap(skinFile(QStringLiteral("sysmessagebox_warningFile.png"))));
    box.exec();
}

// Only an own-account login remembers its credentials; without the
// remember box the password is not kept.
void LoginDlg::finishLogin()
{
    setEnabled(true);
    // accept() ends exec only after control returns to the event loop, so the saving below still
    // runs before the caller reads userData().
    accept();
    if (m_noSave)
        return;
    SettingsStore *store = SettingsStore::instance();
    const bool savePassword = ui->savePasswordCheckBtn->isChecked();
    RememberedPassword(ServiceHost::authority())
        .save(ui->ID_lineEdit->text(), savePassword ? ui->passWord_lineEdit->text() : QString());
    store->setSavePassword(savePassword);
    store->setAutoLogin(ui->autoLoginCheckBtn->isChecked());
}

void LoginDlg::on_QQLoginBtn_clicked()
{
    // Each provider button passes its type and a size to LoginPages. QQ uses 570×400 and the other
    // three use 570×550.
    loginWithProvider(LoginPages::QQ, QSize(570, 400));
}

void LoginDlg::on_taobaoLoginBtn_clicked()
{
    loginWithProvider(LoginPages::Taobao, QSize(570, 550));
}

void LoginDlg::on_sinaLoginBtn_clicked()
{
    loginWithProvider(LoginPages::SinaWeibo, QSize(570, 550));
}

void LoginDlg::on_JFBLoginBtn_clicked()
{
    loginWithProvider(LoginPages::Alipay, QSize(570, 550));
}

void LoginDlg::connectPages()
{
    // Without pages, the four provider buttons and the register button are disabled and no page
    // signals are connected.
    for (QPushButton *button :
         {ui->QQLoginBtn, ui->taobaoLoginBtn, ui->sinaLoginBtn, ui->JFBLoginBtn, ui->registerBtn})
        button->setEnabled(m_pages != nullptr);
    if (!m_pages)
        return;
    connect(m_pages, &LoginPages::providerReply, this, &LoginDlg::st_OtherLoginReply);
    // Answered: the reply has already fetched the avatar or finished.
    connect(m_pages, &LoginPages::providerClosed, this, [this](bool answered) {
        // A provider window closed without an answer re-enables the dialog. An answered one leaves
        // that to the reply's path.
        if (!answered)
            setEnabled(true);
    });
    connect(m_pages, &LoginPages::registered, this, &LoginDlg::st_registFinished);
}

void LoginDlg::loginWithProvider(int type, QSize size)
{
    if (!m_pages)
        return;
    setEnabled(false);
    m_pages->openProviderLogin(type, size, this);
}

// A rejected reply ends like a failed own-account login rather than as a
// login without a user.
void LoginDlg::st_OtherLoginReply(const QString &reply)
{
    UserData read;
    if (!readLoginReply(reply, read)) {
        // The box runs its own event loop, so it is queued to let the providerReply emission
        // return first.
        QTimer::singleShot(0, this, &LoginDlg::showLoginFailed);
        return;
    }
    // m_noSave stays set, so a provider login saves no credentials.
    m_user = read;
    fetchAvatarOrFinish();
}

void LoginDlg::on_registerBtn_clicked()
{
    if (m_pages)
        m_pages->openRegistration(this);
}

void LoginDlg::st_registFinished(const QString &strUsername, const QString &strPassword)
{
    ui->ID_lineEdit->setText(strUsername);
    ui->passWord_lineEdit->setText(strPassword);
    // A registered account follows the own-account path: it ends any automatic login, and its
    // credentials are saved according to the boxes.
    on_btn_login_clicked();
}

void LoginDlg::on_findPswBtn_clicked()
{
    QDesktopServices::openUrl(QUrl(ServiceHost::url(ServicePath::kForgotPassword)));
}

void LoginDlg::on_autoLoginCheckBtn_clicked(bool check)
{
    // Ticking automatic login also ticks remember password. Unticking it leaves that box as it is.
    if (check)
        ui->savePasswordCheckBtn->setChecked(true);
}

void LoginDlg::st_moveSelf(QPoint pos)
{
    move(this->pos() + pos);
}
