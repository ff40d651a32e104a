#pragma once

#include "SDialog.h"

class QPushButton;

namespace Ui {
class UserCenterDlg;
}

// What the user centre page reports when an Alipay account was bound. It
// lives on the stack of the emitting call: receivers copy what they need.
struct BindInfo
{
    QString alipay_id;
    QString alipay_name;
    float jinri = 0;
    float weijiesuan = 0;
    float gongjiesheng = 0;
    int level = 0;
    int score = 0;
};

// The service's user centre page (binding an Alipay account, the account's
// figures) in a dialog with refresh and quit buttons in its title bar.
class UserCenterDlg : public SDialog
{
    Q_OBJECT

public:
    explicit UserCenterDlg(QWidget *parent = nullptr);
    ~UserCenterDlg() override;

    // Loads the page for the token (none: the page without a query).
    void loadPage(const QString &token);
    // False once the quit button was used in the current run.
    bool stay() const { return m_stay; }
    // Starts a run: the stay flag is set again.
    int exec() override;

signals:
    void bindFinished(void *bindInfo);
    void closeUserCenterDlg();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void st_fresh();
    void st_quit();
    void CppCall(const QString &fun, const QString &param);

private:
    Ui::UserCenterDlg *ui;
    QPushButton *m_freshButton;
    QPushButton *m_quitButton;
    bool m_stay = true;
};
