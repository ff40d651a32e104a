#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWebEnginePage;
class WebAxWidget;

// Calls script functions of the page shown in a browser widget.
class CWebPage
{
public:
    virtual ~CWebPage() = default;

    // Attaches to the widget's current page; false without a page.
    bool attachDocument(WebAxWidget *widget);

    // Calls the page's global function `name` with string arguments. The
    // arguments are handed over as JSON data, never pasted into the script,
    // so no text can break out of them. The call runs asynchronously in the
    // page: the result says only whether a page was attached; `done`, when
    // given, learns later whether the page had such a function. A missing
    // function or one that throws changes nothing in the page.
    bool callPageFunction(const QString &name, const QStringList &arguments,
                          const std::function<void(bool called)> &done = {});
    bool callPageFunction(const QString &name, const QString &argument,
                          const std::function<void(bool called)> &done = {});

private:
    QPointer<QWebEnginePage> m_page;
};
