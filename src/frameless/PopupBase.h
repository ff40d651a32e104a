#pragma once

#include "SDialog.h"

#include <QUrl>

class QTimer;

// What the link popup and the message popup share: a frameless window that
// stays on top at the bottom-right corner of the screen's available area, a
// look-up button that opens an address in the default browser, and closing
// five seconds after the mouse has left it. A popup deletes itself whenever
// it closes.
class PopupBase : public SDialog
{
    Q_OBJECT

public:
    static constexpr int kCloseDelayMs = 5000;

    // When `autoClose`, the popup also closes by itself after the delay. A
    // popup shown again comes to the top, and a close that was counting
    // down starts over.
    void showPopup(bool autoClose);
    // For tests: the delay after the mouse has left.
    void setCloseDelay(int milliseconds) { m_closeDelayMs = milliseconds; }

    void closeWindow() override;
    // Escape, as in every dialog: the popup closes for good.
    void reject() override;

signals:
    void sl_lookUp();

public slots:
    void st_displayDone();

protected:
    explicit PopupBase(const QString &title);
    // Places the popup once its form has its size.
    void placeAtScreenCorner();
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    QUrl m_lookUpUrl;

protected slots:
    void on_lookUpBtn_clicked();

private:
    QTimer *m_closeTimer;
    int m_closeDelayMs = kCloseDelayMs;
};
