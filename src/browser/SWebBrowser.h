#pragma once

#include "PageRecovery.h"

#include <QString>
#include <QWidget>

class ClientCall;
class QMovie;
class WebAxWidget;

namespace Ui {
class SWebBrowser;
}

// A pane that shows one web page: a waiting animation until the browser's
// first document has loaded, then the browser. While the page is being
// brought back (no server answered, the renderer died) the animation shows
// again, with a short line saying why. The pane knows no addresses; its
// owner tells it what to load.
class SWebBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit SWebBrowser(QWidget *parent = nullptr);
    ~SWebBrowser() override;

    WebAxWidget *webAxWidget() const;
    ClientCall *clientCall() const;

    // A verb of the browser, as "Navigate(const QString&)" with the address.
    void callControl(const QString &method, const QString &argument);
    void callControl(const QString &method);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void st_documentComplete();
    void st_pageTrouble(PageRecovery::Trouble trouble);

private:
    void showWaiting(const QString &line);

    Ui::SWebBrowser *ui;
    QMovie *m_waitMovie;
};
