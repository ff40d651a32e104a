/*
 * Lays out a message dialog: an icon, hidden until a non-null picture is set, beside word-wrapped
 * selectable text, and an OK button at the bottom right that accepts. Setting the text resizes the
 * dialog to fit, no narrower than 300 pixels.
 */
#include "SMessageBox.h"

#include "TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SMessageBox::SMessageBox(QWidget *parent)
    : SDialog(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_ok(new QPushButton(tr("确定"), this))
{
    setObjectName(QStringLiteral("SMessageBox"));
    setProductTitle(tr("提示"));
    setResizeEnable(false);
    m_icon->setObjectName(QStringLiteral("messageIconLabel"));
    m_icon->setFixedSize(40, 40);
    m_icon->hide();
    m_text->setObjectName(QStringLiteral("messageTextLabel"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ok->setObjectName(QStringLiteral("messageOkBtn"));
    m_ok->setDefault(true);

    auto *body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(m_icon, 0, Qt::AlignTop);
    body->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    // Installed on the dialog itself, so SDialog's top margin keeps this layout below the title
    // bar; the margins given here lie inside that.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 12, 10);
    layout->setSpacing(12);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    setMinimumWidth(300);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void SMessageBox::setTitle(const QString &title)
{
    m_titleBar->setText(title);
    // An empty title leaves the bar blank, but the desktop title still falls back to the default
    // one.
    setProductTitle(title.isEmpty() ? tr("提示") : title);
}

void SMessageBox::setText(const QString &text)
{
    m_text->setText(text);
    adjustSize();
}

void SMessageBox::setIcon(const QPixmap &icon)
{
    // Scaled into the 40-by-40 label keeping its shape: an 80-by-40 picture becomes 40 by 20.
    m_icon->setPixmap(icon.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_icon->setVisible(!icon.isNull());
}

QString SMessageBox::text() const
{
    return m_text->text();
}
