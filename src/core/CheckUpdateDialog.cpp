/*
 * Shows the client-update dialog: it asks the shared WebService for update information, downloads
 * the offered installer, saves it in the settings folder and offers to launch it. Every WebService
 * signal carries a request id, and each slot ignores any id but m_requestId, which names the
 * single request in flight. Clearing m_requestId to 0 makes any later reply from that request do
 * nothing. The redirection, progress and finish slots all work on whichever download download()
 * last started. When no package is offered, or UpdatePlan picks another action, the dialog says so
 * and no download starts.
 */
#include "CheckUpdateDialog.h"
#include "ui_CheckUpdateDialog.h"

#include "ControlName.h"
#include "InstallerLauncher.h"
#include "JsonParser.h"
#include "ReplyText.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "SettingsStore.h"
#include "TitleBar.h"
#include "UpdatePlan.h"
#include "WebService.h"

#include <QDesktopServices>
#include <QDir>
#include <QHideEvent>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcUpdate, "rebato.update")

CheckUpdateDialog::CheckUpdateDialog(QWidget *parent)
    : SDialog(parent)
    , ui(new Ui::CheckUpdateDialog)
{
    ui->setupUi(this);
    nameControl(ui->installBtn, tr("立即更新"));
    nameControl(ui->cancelBtn, tr("取消"));
    setWindowFlags(windowFlags() | Qt::Drawer);
    setResizeEnable(false);
    m_titleBar->setText(tr("软件更新"));
    setProductTitle(tr("软件更新"));
    ui->installBtn->hide();
    // The not-from-package message holds an HTML link to the download page, so the label must open
    // external links itself.
    ui->label->setOpenExternalLinks(true);

    WebService *service = WebService::instance();
    connect(service, &WebService::getUpdateInfoFinished, this,
            &CheckUpdateDialog::st_getUpdateInfoFinished);
    connect(service, &WebService::downloadFileFinished, this,
            &CheckUpdateDialog::st_downloadFileFinished);
    connect(service, &WebService::sl_redirectionTarget, this,
            &CheckUpdateDialog::st_redirectionTarget);
    connect(service, &WebService::sl_downloadProgress, this, &CheckUpdateDialog::st_updateProgress);
}

CheckUpdateDialog::~CheckUpdateDialog()
{
    delete ui;
}

QString CheckUpdateDialog::installerPath(const QString &fileName)
{
    return SettingsStore::folder() + QLatin1Char('/') + fileName;
}

void CheckUpdateDialog::st_checkUpdate()
{
    m_requestId = WebService::instance()->getUpdateInfo(ServicePath::kClientVersion);
}

void CheckUpdateDialog::st_getUpdateInfoFinished(uint id, bool succeed, const QByteArray &byteArray)
{
    // WebService is shared, so replies to other requests arrive here too. A failed reply leaves
    // the dialog as it is.
    if (id != m_requestId || !succeed)
        return;
    const QString installPack = JsonParser::parse(replyText(byteArray))
                                    .toMap()
                                    .value(QStringLiteral("installPack"))
                                    .toString();
    if (installPack.isEmpty()) {
        ui->progressBar->hide();
        ui->label->setText(tr("已经是最新版本！"));
        return;
    }
    // UpdatePlan chooses between downloading, opening the download page, and giving up on updating
    // here.
    const UpdatePlan plan = UpdatePlan::forOffer(QUrl(installPack, QUrl::TolerantMode));
    const QUrl downloadPage(ServiceHost::url(ServicePath::kDownloadPage));
    switch (plan.action) {
    case UpdatePlan::Download:
        // The path is fixed before the download starts because the finish slot writes to it;
        // redirections keep the same path.
        m_installerPath = installerPath(plan.fileName);
        download(installPack);
        break;
    case UpdatePlan::OpenDownloadPage:
        qCInfo(lcUpdate) << "The offer is no Debian package: the download page opens";
        ui->progressBar->hide();
        ui->label->setText(tr("发现新版本，已在浏览器中打开下载页面。"));
        QDesktopServices::openUrl(downloadPage);
        break;
    case UpdatePlan::NotFromPackage:
        qCInfo(lcUpdate) << "The program is not from its Debian package: no update here";
        ui->progressBar->hide();
        ui->label->setText(
            tr("发现新版本。此程序不是从软件包安装的，请从<a href=\"%1\">下载页面</a>"
               "获取。")
                .arg(downloadPage.toString(QUrl::FullyEncoded).toHtmlEscaped()));
        break;
    }
}

void CheckUpdateDialog::download(const QString &url)
{
    // Each call replaces the tracked request, so replies to an earlier request, such as the one
    // that redirected, are ignored from then on.
    m_requestId = WebService::instance()->downloadFile(url);
}

// A chain of redirections that does not end would download for ever.
void CheckUpdateDialog::st_redirectionTarget(uint id, const QString &url)
{
    if (id != m_requestId)
        return;
    // With kMaxRedirections at 10, ten redirections are followed and the eleventh stops the
    // download. Clearing the id then ignores that request's remaining signals.
    if (++m_redirections > kMaxRedirections) {
        qCDebug(lcUpdate) << "Too many redirections; the download failed";
        m_requestId = 0;
        return;
    }
    download(url);
}

void CheckUpdateDialog::st_updateProgress(uint id, qint64 done, qint64 total)
{
    if (id != m_requestId)
        return;
    ui->progressBar->setMaximum(int(total));
    ui->progressBar->setValue(int(done));
}

// Written to a temporary file and renamed, so that a failed write never
// leaves a broken installer behind or reports success.
void CheckUpdateDialog::st_downloadFileFinished(uint id, bool succeed, const QByteArray &byteArray)
{
    if (id != m_requestId || !succeed)
        return;
    // The settings folder may not exist yet on a first download.
    QDir().mkpath(SettingsStore::folder());
    QSaveFile file(m_installerPath);
    // The conditions short-circuit, so commit() runs only after a complete write. An uncommitted
    // QSaveFile leaves the target path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(byteArray) != byteArray.size()
        || !file.commit()) {
        qCDebug(lcUpdate) << "Cannot save the installer:" << file.errorString();
        showProblem();
        return;
    }
    // show() makes the dialog visible again if it was hidden with the desktop while the download
    // ran.
    show();
    ui->installBtn->show();
    ui->label->setText(tr("下载完成。"));
}

void CheckUpdateDialog::showProblem()
{
    ui->progressBar->hide();
    ui->label->setText(tr("下载遇到问题，请稍后重试。"));
}

void CheckUpdateDialog::on_installBtn_clicked()
{
    launchInstaller(m_installerPath);
    // Hiding ends the dialog through hideEvent.
    hide();
}

void CheckUpdateDialog::on_cancelBtn_clicked()
{
    hide();
}

// Minimised, or hidden with the whole desktop, the dialog is still at work:
// the download goes on. Hidden by the user's or the client's choice, it is
// done: a reply that comes before it is deleted changes nothing.
void CheckUpdateDialog::hideEvent(QHideEvent *event)
{
    SDialog::hideEvent(event);
    // Spontaneous hide events come from the window system, for example when minimising. hide() and
    // close() produce non-spontaneous ones.
    if (event->spontaneous())
        return;
    m_requestId = 0;
    deleteLater();
}
