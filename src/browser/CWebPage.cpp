#include "CWebPage.h"

#include "WebAxWidget.h"

#include <QJsonArray>
#include <QJsonDocument>

bool CWebPage::attachDocument(WebAxWidget *widget)
{
    m_page = widget ? widget->page() : nullptr;
    return !m_page.isNull();
}

bool CWebPage::callPageFunction(const QString &name, const QStringList &arguments,
                                const std::function<void(bool called)> &done)
{
    if (!m_page)
        return false;
    const QJsonArray call{name, QJsonArray::fromStringList(arguments)};
    const QString script =
        QStringLiteral("(function (name, args) {"
                       "  var f = window[name];"
                       "  if (typeof f !== 'function') return false;"
                       "  try { f.apply(window, args); } catch (e) {}"
                       "  return true;"
                       "}).apply(null, %1)")
            .arg(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    m_page->runJavaScript(script, [done](const QVariant &called) {
        if (done)
            done(called.toBool());
    });
    return true;
}

bool CWebPage::callPageFunction(const QString &name, const QString &argument,
                                const std::function<void(bool called)> &done)
{
    return callPageFunction(name, QStringList{argument}, done);
}
