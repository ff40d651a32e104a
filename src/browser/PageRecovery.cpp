#include "PageRecovery.h"

#include "BrowserLog.h"
#include "RetryTimer.h"
#include "WebAxWidget.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>

QString PageRecovery::waitingLine(Trouble trouble)
{
    switch (trouble) {
    case Unreachable: return tr("正在连接服务器…");
    case RendererGone: return QString();
    case RendererGaveUp: return tr("页面暂时无法显示");
    }
    return QString();
}

PageRecovery::PageRecovery(WebAxWidget *view)
    : QObject(view)
    , m_view(view)
    , m_retry(new RetryTimer(this))
{
    m_clock.start();
    QWebEnginePage *page = view->page();
    connect(page, &QWebEnginePage::loadingChanged, this, &PageRecovery::loadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &PageRecovery::rendererTerminated);
    connect(view, &WebAxWidget::DocumentComplete, this, &PageRecovery::documentServed);
    connect(m_retry, &RetryTimer::retry, this, &PageRecovery::reload);
}

void PageRecovery::navigate(const QUrl &address)
{
    m_address = address;
    m_served = false;
    m_retry->reset();
    m_view->load(address);
}

void PageRecovery::documentServed()
{
    m_served = true;
    m_retry->reset();
}

void PageRecovery::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus || m_served
        || m_address.isEmpty() || !reachedNoServer(loading))
        return;
    const int delay = m_retry->attemptFailed();
    qCDebug(lcBrowser) << "Load failed:" << loading.errorString() << "- trying again in" << delay
                       << "ms";
    emit troubleChanged(Unreachable);
}

// Refused, host not found, connection lost or an empty answer. A load cut
// short by a dead renderer has no such error; the renderer's end brings it
// back.
bool PageRecovery::reachedNoServer(const QWebEngineLoadingInfo &loading)
{
    switch (loading.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain: return true;
    default: return false;
    }
}

void PageRecovery::rendererTerminated(QWebEnginePage::RenderProcessTerminationStatus status,
                                      int exitCode)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    qCWarning(lcBrowser) << "Renderer process ended:" << status << exitCode;
    m_retry->reset();
    if (!m_crashes.recordAndAllowReload(m_clock.elapsed())) {
        qCWarning(lcBrowser) << "Renderer died" << CrashCounter::kMostReloadsInWindow + 1
                             << "times within a minute; the page is not reloaded";
        emit troubleChanged(RendererGaveUp);
        return;
    }
    // The page's last address, which may be past the one its owner asked for.
    if (!m_view->url().isEmpty())
        m_address = m_view->url();
    m_served = false;
    emit troubleChanged(RendererGone);
    // Not from inside the engine's notification.
    QTimer::singleShot(0, this, &PageRecovery::reload);
}

void PageRecovery::reload()
{
    if (!m_address.isEmpty())
        m_view->load(m_address);
}
