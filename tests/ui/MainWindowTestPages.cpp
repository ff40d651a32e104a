/*
 * Registers fixed pages and one plain-text answer on a TestHttpServer; page() wraps each body in a
 * minimal UTF-8 HTML document served as text/html.
 */
#include "MainWindowTestPages.h"

namespace {

HttpResponse page(const QByteArray &body)
{
    return HttpResponse::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                                  + body + "</body></html>",
                              "text/html; charset=utf-8");
}

} // namespace

void installMainWindowPages(TestHttpServer &server)
{
    // The first tab's page has the setUrl function and an input that it fills, so a test can read
    // back by script the address the window handed to the page.
    server.setRoute(QStringLiteral("/client2/zhe.html"),
                    page("<input id=\"url\"><script>function setUrl(u) {"
                         " document.getElementById('url').value = u; }</script>"));
    for (const char *tab : {"/client2/temai.html", "/client2/mall.html", "/client2/home.html",
                            "/client2/help.html", "/client2/next.html"})
        server.setRoute(QLatin1String(tab), page(QByteArray("<p>") + tab + "</p>"));
    // The close link reaches native code through window.external.CppCall with 'CancelMsgWindow'
    // and an empty argument.
    server.setRoute(QStringLiteral("/client2/item.html"),
                    page("<p id=\"item\">item</p><a class=\"close\" "
                         "onclick=\"window.external.CppCall('CancelMsgWindow', '')\">close</a>"));
    // Answers this path with plain "ok" instead of the default 404.
    server.setRoute(QStringLiteral("/tongji/interface.php"),
                    HttpResponse::text("ok", "text/plain"));
}
