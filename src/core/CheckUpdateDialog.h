#pragma once

#include "SDialog.h"

namespace Ui {
class CheckUpdateDialog;
}

// Asks the service for a newer client, downloads its installer with a
// progress bar, keeps it in the settings folder and, on request, starts it
// (on Linux: a Debian package, handed to the system's package installer;
// what it cannot install, it sends to the service's download page, see
// UpdatePlan). Hiding the dialog (cancel, install, close) ends it and
// destroys it; a minimised dialog goes on downloading.
class CheckUpdateDialog : public SDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxRedirections = 10;

    explicit CheckUpdateDialog(QWidget *parent = nullptr);
    ~CheckUpdateDialog() override;

    // Where an installer named `fileName` is kept: in the settings folder.
    static QString installerPath(const QString &fileName);

public slots:
    void st_checkUpdate();

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void st_getUpdateInfoFinished(uint id, bool succeed, const QByteArray &byteArray);
    void st_downloadFileFinished(uint id, bool succeed, const QByteArray &byteArray);
    void st_redirectionTarget(uint id, const QString &url);
    void st_updateProgress(uint id, qint64 done, qint64 total);
    void on_cancelBtn_clicked();
    void on_installBtn_clicked();

private:
    void download(const QString &url);
    void showProblem();

    Ui::CheckUpdateDialog *ui;
    uint m_requestId = 0;
    int m_redirections = 0;
    QString m_installerPath;
};
