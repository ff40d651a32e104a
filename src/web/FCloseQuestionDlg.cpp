/*
 * Asks what closing the main window does. The radio buttons start from the stored close mode (0
 * quit, 1 tray). OK writes the mode and the ask-again flag back before accepting; Cancel stores
 * nothing.
 */
#include "FCloseQuestionDlg.h"
#include "ui_FCloseQuestionDlg.h"

#include "CloseModeText.h"
#include "SettingsStore.h"
#include "SkinPath.h"
#include "TitleBar.h"

FCloseQuestionDlg::FCloseQuestionDlg(bool trayShown, QWidget *parent)
    : SDialog(parent)
    , ui(new Ui::FCloseQuestionDlg)
{
    ui->setupUi(this);
    setResizeEnable(false);
    ui->iconLabel->setPixmap(QPixmap(skinFile(QStringLiteral("sysmessagebox_warningFile.png"))));
    m_titleBar->setText(tr("退出瑞返宝"));
    setProductTitle(tr("退出"));
    if (!trayShown)
        ui->trayRadioButton->setText(closeToBackgroundText());

    const int closeMode = SettingsStore::instance()->closeMode();
    // Any stored mode other than 0 or 1 leaves both radio buttons as the form set them.
    if (closeMode == 0)
        ui->quitRadioButton->setChecked(true);
    else if (closeMode == 1)
        ui->trayRadioButton->setChecked(true);
}

FCloseQuestionDlg::~FCloseQuestionDlg()
{
    delete ui;
}

void FCloseQuestionDlg::on_okBtn_clicked()
{
    SettingsStore *store = SettingsStore::instance();
    // A checked box means the question is not asked again.
    store->setCloseQuestion(!ui->remindCheckBox->isChecked());
    if (ui->quitRadioButton->isChecked())
        store->setCloseMode(0);
    else if (ui->trayRadioButton->isChecked())
        store->setCloseMode(1);
    accept();
}

void FCloseQuestionDlg::on_cancelBtn_clicked()
{
    reject();
}
