#include "WebAxWidget.h"

#include "BridgePage.h"
#include "BrowserLog.h"
#include "ClientCall.h"

#include <QAction>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>

WebAxWidget::WebAxWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWebEngineView(parent)
    , m_clientCall(new ClientCall(this))
{
    setWindowFlags(windowFlags() | flags);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto *page = new BridgePage(m_clientCall, this);
    page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    setPage(page);

    // The history actions exist only once asked for; after that their
    // enabled state follows the page's history.
    QAction *back = page->action(QWebEnginePage::Back);
    QAction *forward = page->action(QWebEnginePage::Forward);
    connect(back, &QAction::enabledChanged, this,
            [this](bool on) { emit CommandStateChange(NavigateBack, on); });
    connect(forward, &QAction::enabledChanged, this,
            [this](bool on) { emit CommandStateChange(NavigateForward, on); });

    connect(page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &loading) {
                if (isServedDocument(loading))
                    emit DocumentComplete(url());
            });

    m_recovery = new PageRecovery(this);
    connect(m_recovery, &PageRecovery::troubleChanged, this, &WebAxWidget::PageTrouble);
}

// A document that a server sent with an error status (a 404 page, a
// provider's answer with status 400) is a document too; a load that reached
// no server or was stopped is not.
bool WebAxWidget::isServedDocument(const QWebEngineLoadingInfo &loading)
{
    switch (loading.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus: return true;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        return loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    default: return false;
    }
}

// The page goes before the view, and both before the shared profile.
WebAxWidget::~WebAxWidget()
{
    delete page();
}

void WebAxWidget::dynamicCall(const char *verb, const QVariant &argument)
{
    const QByteArray name(verb);
    if (name == "Navigate(const QString&)")
        m_recovery->navigate(QUrl(argument.toString(), QUrl::TolerantMode));
    else if (name == "Refresh()")
        reload();
    else if (name == "GoBack()")
        back();
    else if (name == "GoForward()")
        forward();
    else
        qCDebug(lcBrowser) << "Ignored browser verb" << name;
}

void WebAxWidget::readBodyText(const std::function<void(const QString &)> &done)
{
    // In the application's own script world, so that the page's scripts
    // cannot change what is read.
    page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                          QWebEngineScript::ApplicationWorld,
                          [done](const QVariant &text) { done(text.toString()); });
}
