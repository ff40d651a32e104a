#pragma once

#include "PopupBase.h"

namespace Ui {
class MessagePopup;
}

class SWebBrowser;

// The copied-link popup: the service's item page for the link, and a look-up
// button (or Ctrl+S) that opens the service's search page for it, with the
// user's token, in the default browser.
class MessagePopup : public PopupBase
{
    Q_OBJECT

public:
    MessagePopup();
    ~MessagePopup() override;

    // Builds the look-up address and loads the item page; set `token` first.
    void setLink(const QString &link);
    QUrl lookUpUrl() const { return m_lookUpUrl; }
    SWebBrowser *pane() const;

    QString token;

private slots:
    void CppCall(const QString &fun, const QString &param);

private:
    Ui::MessagePopup *ui;
};
