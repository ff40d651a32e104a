#pragma once

#include <QMainWindow>

class EdgeResizer;
class TitleBar;

// A frameless main window with its own title bar above the content.
class SMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit SMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void setResizeEnable(bool enable);

    // Shows the window, raised and active.
    void show();

    // Where the title bar's close button ends; closes the window unless a
    // derived window decides otherwise.
    virtual void closeWindow();

protected:
    // Installs the content layout below the title bar.
    void initLayout(QLayout *layout);

    TitleBar *m_titleBar;

private:
    EdgeResizer *m_resizer;
};
