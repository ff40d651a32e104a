/*
 * Registers the fixed HTML pages of the browser tests as routes on a test server. Each body is
 * wrapped by html() into a full UTF-8 document.
 */
#include "BrowserTestPages.h"

namespace {

// Adds the doctype and a UTF-8 meta tag, and serves the result as text/html with a UTF-8 charset,
// so non-ASCII bodies read the same in every page.
HttpResponse html(const QByteArray &body)
{
    return HttpResponse::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                                  + body + "</body></html>",
                              "text/html; charset=utf-8");
}

} // namespace

namespace BrowserTestPages {

void install(TestHttpServer &server)
{
    // The call runs synchronously while the page loads. location.search keeps its leading "?", so
    // loading "/bridge.html?a" sends the parameter "?a".
    server.setRoute(QStringLiteral("/bridge.html"),
                    html("<div id=\"out\">none</div><script>"
                         "document.getElementById('out').textContent = 'answered:'"
                         " + window.external.CppCall('Echo', location.search);"
                         "</script>"));
    server.setRoute(QStringLiteral("/frame.html"),
                    html("<p>outer</p><iframe src=\"/bridge.html?framed\"></iframe>"));
    server.setRoute(QStringLiteral("/plain.html"), html("<p id=\"p\">plain</p>"));
    server.setRoute(QStringLiteral("/other.html"), html("<p id=\"p\">other</p>"));
    // autofocus puts the caret in the field at once. Every Enter keydown appends one "enter;" to
    // #log, so a test can count how many Enters arrived.
    server.setRoute(QStringLiteral("/keys.html"),
                    html("<input id=\"field\" autofocus><div id=\"log\"></div><script>"
                         "document.getElementById('field').addEventListener('keydown',"
                         " function (e) { if (e.key === 'Enter')"
                         " document.getElementById('log').textContent += 'enter;'; });"
                         "</script>"));
    // 5000 px in both directions, so a view that showed scroll bars would need both of them.
    server.setRoute(QStringLiteral("/tall.html"),
                    html("<div style=\"height:5000px;width:5000px\">tall</div>"));
    // A page whose setUrl(text) function puts text into the #url field.
    server.setRoute(QStringLiteral("/setUrl.html"),
                    html("<input id=\"url\" value=\"\"><script>"
                         "function setUrl(text) { document.getElementById('url').value = text; }"
                         "</script>"));
}

} // namespace BrowserTestPages
