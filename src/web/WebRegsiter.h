#pragma once

#include "SDialog.h"

namespace Ui {
class WebRegsiter;
}

// The service's registration page in a dialog. The page reports the new
// account through the script bridge and asks to close the dialog.
class WebRegsiter : public SDialog
{
    Q_OBJECT

public:
    explicit WebRegsiter(QWidget *parent = nullptr);
    ~WebRegsiter() override;

signals:
    void sl_RegistFinished(QString strUsername, QString strPassword);

private slots:
    void CppCall(const QString &fun, const QString &param);

private:
    Ui::WebRegsiter *ui;
};
