#pragma once

#include "SDialog.h"

namespace Ui {
class FCloseQuestionDlg;
}

// Asks what closing the main window should do (quit, or hide in the tray)
// and whether to ask again; "确认" writes the answer to the settings store.
// Without a tray (`trayShown` false) hiding is offered as going on in the
// background; the stored answer is the same.
class FCloseQuestionDlg : public SDialog
{
    Q_OBJECT

public:
    explicit FCloseQuestionDlg(bool trayShown, QWidget *parent = nullptr);
    ~FCloseQuestionDlg() override;

private slots:
    void on_okBtn_clicked();
    void on_cancelBtn_clicked();

private:
    Ui::FCloseQuestionDlg *ui;
};
