#pragma once

#include "PopupBase.h"

namespace Ui {
class MessagePopupEx;
}

// The message popup: an optional picture, title and text, and a look-up
// button that opens the message's address in the default browser.
class MessagePopupEx : public PopupBase
{
    Q_OBJECT

public:
    MessagePopupEx();
    ~MessagePopupEx() override;

    // Each setter also shows its widget; unset parts take no room.
    void setTitle(const QString &title);
    void setText(const QString &text);
    void setPixmap(const QPixmap &pixmap);
    void setUrl(const QString &url);
    QUrl lookUpUrl() const { return m_lookUpUrl; }

private:
    Ui::MessagePopupEx *ui;
};
