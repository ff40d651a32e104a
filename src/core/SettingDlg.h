#pragma once

#include "SDialog.h"

namespace Ui {
class SettingDlg;
}

// The user's editor of the settings store: it shows the stored options when
// opened and writes them all back on Apply or OK. It holds no values of its
// own.
class SettingDlg : public SDialog
{
    Q_OBJECT

public:
    explicit SettingDlg(QWidget *parent = nullptr);
    ~SettingDlg() override;

    // Shows the stored values in the controls.
    void loadSettings();
    void setApplyEnabled(bool enabled);
    // Without a tray, closing to the tray is offered as going on in the
    // background (the stored value is the same).
    void setTrayShown(bool shown);

signals:
    void sl_settings_changed();

private slots:
    void st_dataChange();
    void on_btn_confirm_clicked();
    void on_btn_cancel_clicked();
    void on_btn_apply_clicked();

private:
    void saveSettings();

    Ui::SettingDlg *ui;
    QString m_trayText;
};
