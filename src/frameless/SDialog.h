#pragma once

#include <QDialog>

class EdgeResizer;
class TitleBar;

// A frameless dialog with its own title bar. The title bar lies over the top
// of the dialog, and the dialog's layout (usually a form's) starts below it.
// Escape and the title bar's close button reject the dialog.
class SDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SDialog(QWidget *parent = nullptr);

    void setResizeEnable(bool enable);

    // The title the desktop shows (task bar, window switcher, screen
    // readers): what the window is, then the product's name.
    void setProductTitle(const QString &what);

    // Where the title bar's close button ends; rejects the dialog unless a
    // derived dialog decides otherwise.
    virtual void closeWindow();

protected:
    void resizeEvent(QResizeEvent *event) override;

    TitleBar *m_titleBar;

private:
    void placeTitleBar();

    EdgeResizer *m_resizer;
};
