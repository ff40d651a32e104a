#pragma once

#include "PageRecovery.h"
#include "SDialog.h"

class QLabel;

namespace Ui {
class OtherLoginDlg;
}

// Logging in with a QQ, Taobao, Sina Weibo or Alipay account: the service's
// page for the provider runs in the dialog, and the dialog watches every
// loaded page's text for the service's JSON answer: a redirection ("url"),
// a success (the login reply), or a failure ("code" 400).
class OtherLoginDlg : public SDialog
{
    Q_OBJECT

public:
    // `type`: one of LoginPages::Provider.
    OtherLoginDlg(QWidget *parent, int type);
    ~OtherLoginDlg() override;

signals:
    void sl_OtherLoginReply(QString reply);

private slots:
    void st_documentComplete();
    void st_pageTrouble(PageRecovery::Trouble trouble);

private:
    void handlePageText(const QString &text);
    void showWaiting(bool waiting);

    Ui::OtherLoginDlg *ui;
    QLabel *m_waitLabel;
    QLabel *m_waitLine; // why the page is not there yet, under the animation
};
