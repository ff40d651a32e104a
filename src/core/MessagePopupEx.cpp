/*
 * Builds the message popup. The constructor places it at a screen corner and hides the picture,
 * text and title until a setter fills and shows each one. setUrl only stores the address, read
 * leniently, for lookUpUrl().
 */
#include "MessagePopupEx.h"
#include "ui_MessagePopupEx.h"

#include "ControlName.h"

MessagePopupEx::MessagePopupEx()
    : PopupBase(tr("消息提醒"))
    , ui(new Ui::MessagePopupEx)
{
    ui->setupUi(this);
    nameControl(ui->lookUpBtn, tr("查看详情"));
    placeAtScreenCorner();
    ui->iconLabel->hide();
    ui->textEdit->hide();
    ui->titleLabel->hide();
}

MessagePopupEx::~MessagePopupEx()
{
    delete ui;
}

void MessagePopupEx::setTitle(const QString &title)
{
    ui->titleLabel->setText(title);
    ui->titleLabel->show();
}

void MessagePopupEx::setText(const QString &text)
{
    ui->textEdit->setText(text);
    ui->textEdit->show();
}

void MessagePopupEx::setPixmap(const QPixmap &pixmap)
{
    ui->iconLabel->setPixmap(pixmap);
    ui->iconLabel->show();
}

void MessagePopupEx::setUrl(const QString &url)
{
    // TolerantMode accepts a loosely written address from the service instead of rejecting it.
    m_lookUpUrl = QUrl(url, QUrl::TolerantMode);
}
