/*
 * Edits the SettingsStore values through the dialog's controls. The constructor loads the store
 * once and only then connects the controls, so that any later change enables Apply. Apply and OK
 * both write every control back through saveSettings(), which then emits sl_settings_changed.
 * Apply disables itself again, OK closes with accept() and Cancel rejects without writing. Close
 * mode and copy-URL mode are stored as small integers that map to radio buttons.
 */
#include "SettingDlg.h"
#include "ui_SettingDlg.h"

#include "CloseModeText.h"
#include "ControlName.h"
#include "SettingsStore.h"
#include "TitleBar.h"

SettingDlg::SettingDlg(QWidget *parent)
    : SDialog(parent)
    , ui(new Ui::SettingDlg)
{
    ui->setupUi(this);
    // Keeps the designer's label, so that setTrayShown(true) can restore it after
    // closeToBackgroundText() has replaced it.
    m_trayText = ui->trayRadioButton->text();
    nameControl(ui->btn_confirm, tr("确定"));
    setWindowFlags(windowFlags() | Qt::Drawer);
    setResizeEnable(false);
    // Apply starts disabled; only a change made after loading enables it.
    ui->btn_apply->setEnabled(false);
    m_titleBar->setText(QString());
    setProductTitle(tr("设置"));
    // Kept in the store and saved, but not offered.
    ui->autoHideCheckBox->hide();
    ui->WindowTopcheckBox->hide();

    loadSettings();

    // Connected after the first load, so that it leaves Apply disabled. The
    // first four report user clicks only, the others every change of state.
    for (QCheckBox *box : {ui->autoStartCheckBox, ui->WindowTopcheckBox, ui->autoHideCheckBox,
                           ui->quieQuestionCheckBox})
        connect(box, &QCheckBox::clicked, this, &SettingDlg::st_dataChange);
    // toggled fires for the button that is unchecked and for the one that is checked, so one click
    // in a radio group calls st_dataChange twice, which only enables Apply again.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             ui->trayRadioButton, ui->quitRadioButton, ui->autoCopyRadioButton,
             ui->AutoPopupRadioButton, ui->NoAnythingRadioButton, ui->AutoMoveMouseCheckBox,
             ui->autoLoginCheckBox})
        connect(button, &QAbstractButton::toggled, this, &SettingDlg::st_dataChange);
}

SettingDlg::~SettingDlg()
{
    delete ui;
}

void SettingDlg::setTrayShown(bool shown)
{
    // Only the label changes; the button still saves close mode 1.
    ui->trayRadioButton->setText(shown ? m_trayText : closeToBackgroundText());
}

void SettingDlg::setApplyEnabled(bool enabled)
{
    ui->btn_apply->setEnabled(enabled);
}

// Radio buttons are only ever checked: a stored value that names none of
// them leaves the group as it was.
void SettingDlg::loadSettings()
{
    SettingsStore *store = SettingsStore::instance();
    ui->autoStartCheckBox->setChecked(store->autoStart());
    ui->WindowTopcheckBox->setChecked(store->windowTop());
    ui->autoHideCheckBox->setChecked(store->autoHide());
    ui->quieQuestionCheckBox->setChecked(store->closeQuestion());
    // Close mode 1 is the tray, 0 is quit; saveSettings() writes the same numbers, so the two must
    // change together.
    switch (store->closeMode()) {
    case 1: ui->trayRadioButton->setChecked(true); break;
    case 0: ui->quitRadioButton->setChecked(true); break;
    default: break;
    }
    // Copy-URL mode 0 copies, 1 pops up, 2 does nothing; these match the values in saveSettings().
    switch (store->copyUrlMode()) {
    case 0: ui->autoCopyRadioButton->setChecked(true); break;
    case 1: ui->AutoPopupRadioButton->setChecked(true); break;
    case 2: ui->NoAnythingRadioButton->setChecked(true); break;
    default: break;
    }
    ui->AutoMoveMouseCheckBox->setChecked(store->displayAndMoveSearchBt());
    ui->autoLoginCheckBox->setChecked(store->autoLogin());
}

void SettingDlg::saveSettings()
{
    SettingsStore *store = SettingsStore::instance();
    store->setAutoStart(ui->autoStartCheckBox->isChecked());
    store->setWindowTop(ui->WindowTopcheckBox->isChecked());
    store->setAutoHide(ui->autoHideCheckBox->isChecked());
    store->setCloseQuestion(ui->quieQuestionCheckBox->isChecked());
    // With neither button checked (a stored mode that loadSettings() did not recognise), the store
    // keeps its close mode.
    if (ui->trayRadioButton->isChecked())
        store->setCloseMode(1);
    else if (ui->quitRadioButton->isChecked())
        store->setCloseMode(0);
    // Likewise, with none of the three checked, the stored copy-URL mode is left as it was.
    if (ui->autoCopyRadioButton->isChecked())
        store->setCopyUrlMode(0);
    else if (ui->AutoPopupRadioButton->isChecked())
        store->setCopyUrlMode(1);
    else if (ui->NoAnythingRadioButton->isChecked())
        store->setCopyUrlMode(2);
    store->setDisplayAndMoveSearchBt(ui->AutoMoveMouseCheckBox->isChecked());
    store->setAutoLogin(ui->autoLoginCheckBox->isChecked());
    // Emitted only after every setter has run, so listeners see the whole new set.
    emit sl_settings_changed();
}

void SettingDlg::st_dataChange()
{
    ui->btn_apply->setEnabled(true);
}

void SettingDlg::on_btn_apply_clicked()
{
    saveSettings();
    // Stays disabled until the next change of a control.
    ui->btn_apply->setEnabled(false);
}

void SettingDlg::on_btn_confirm_clicked()
{
    saveSettings();
    // Saved before accept(), so the store already holds the new values when the dialog's result is
    // seen.
    accept();
}

void SettingDlg::on_btn_cancel_clicked()
{
    // Nothing is written; the edited controls keep their state until loadSettings() is called
    // again.
    reject();
}
