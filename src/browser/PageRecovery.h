#pragma once

#include "CrashCounter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
class RetryTimer;
class WebAxWidget;

// Brings a view's page back without the user: an address its owner asked
// for that could not be loaded (no server answered) is tried again until a
// document was served; a page whose renderer process died reloads its last
// address, unless renderers die too often. A document once served is left
// alone: the service's own error pages are documents too.
class PageRecovery : public QObject
{
    Q_OBJECT

public:
    enum Trouble
    {
        Unreachable,   // the last attempt reached no server; another follows
        RendererGone,  // the renderer died; the page is being reloaded
        RendererGaveUp // the renderer died too often; no more reloads
    };
    Q_ENUM(Trouble)

    // The short line shown under a waiting animation for the trouble.
    static QString waitingLine(Trouble trouble);

    explicit PageRecovery(WebAxWidget *view);

    // The owner's navigation: loads the address and starts watching it.
    void navigate(const QUrl &address);

signals:
    void troubleChanged(PageRecovery::Trouble trouble);

private:
    static bool reachedNoServer(const QWebEngineLoadingInfo &loading);
    void loadingChanged(const QWebEngineLoadingInfo &loading);
    void rendererTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void documentServed();
    void reload();

    WebAxWidget *m_view;
    RetryTimer *m_retry;
    QUrl m_address;
    bool m_served = false;
    CrashCounter m_crashes;
    QElapsedTimer m_clock;
};
