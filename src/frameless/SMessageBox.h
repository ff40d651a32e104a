#pragma once

#include "SDialog.h"

class QLabel;
class QPushButton;

// A frameless message: title, icon, text and an OK button. Run with exec().
class SMessageBox : public SDialog
{
    Q_OBJECT

public:
    explicit SMessageBox(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setText(const QString &text);
    void setIcon(const QPixmap &icon);

    QString text() const;

private:
    QLabel *m_icon;
    QLabel *m_text;
    QPushButton *m_ok;
};
