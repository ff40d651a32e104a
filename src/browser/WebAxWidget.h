#pragma once

#include "PageRecovery.h"

#include <QVariant>
#include <QWebEngineView>

#include <functional>

class ClientCall;
class QWebEngineLoadingInfo;

// The client's browser widget: a web view on the shared profile with the
// host behaviour every window relies on: no context menu, no scroll bars,
// window.external.CppCall in every frame, and the control's verbs and
// notifications. A page its owner asked for comes back by itself after a
// failed load or a dead renderer (PageRecovery).
class WebAxWidget : public QWebEngineView
{
    Q_OBJECT

public:
    enum Command
    {
        NavigateForward = 1,
        NavigateBack = 2
    };

    explicit WebAxWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~WebAxWidget() override;

    ClientCall *clientCall() const { return m_clientCall; }

    // The owner's verbs: "Navigate(const QString&)" with the address,
    // "Refresh()", "GoBack()" and "GoForward()". Other verbs are ignored.
    void dynamicCall(const char *verb, const QVariant &argument = QVariant());

    // The visible text of the current document's body, handed to `done`
    // once the page has produced it (empty when there is no body).
    void readBodyText(const std::function<void(const QString &)> &done);

signals:
    // The ability to go forward (cmd 1) or back (cmd 2) changed.
    void CommandStateChange(int cmd, bool on);
    // The top-level document finished loading, whatever its HTTP status.
    void DocumentComplete(QUrl url);
    // The page is not there and is being brought back, or cannot be.
    void PageTrouble(PageRecovery::Trouble trouble);

private:
    static bool isServedDocument(const QWebEngineLoadingInfo &loading);

    ClientCall *m_clientCall;
    PageRecovery *m_recovery = nullptr;
};
