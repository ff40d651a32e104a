// Cost of examining one copied text, as the clipboard recogniser does on
// every clipboard change: the address test on the trimmed text, then the
// shop and item rules. Texts range from item links to a long document that
// is no address at all.

#include "ClipboardParser.h"

#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

struct CopiedText
{
    const char *name;
    QString text;
};

QString repeated(const QString &piece, qsizetype size)
{
    QString text;
    while (text.size() < size)
        text += piece;
    return text;
}

const QList<CopiedText> &texts()
{
    static const QList<CopiedText> all = {
        {"taobao item link", QStringLiteral("https://item.taobao.com/item.htm?id=520813250866")},
        {"tmall item link, long query",
         QStringLiteral("https://detail.tmall.com/item.htm?spm=a230r.1.14.6.4e7c6c1cQ&"
                        "id=600123456789&cm_id=140105335569ed55e27b&abbucket=17&sku_id=42")},
        {"other shop address", QStringLiteral("https://www.example.com/products/12345?ref=home")},
        {"sentence", QStringLiteral("明天下午三点在会议室开会，请带上上周的销售报表和样品。")},
        {"100 KiB document",
         repeated(QStringLiteral("Lorem ipsum dolor sit amet, 返利 consectetur. "), 100 * 1024)},
        {"100 KiB address", QStringLiteral("https://item.taobao.com/item.htm?id=1&q=")
                                + repeated(QStringLiteral("ab"), 100 * 1024)},
    };
    return all;
}

void examine(benchmark::State &state)
{
    const CopiedText &copied = texts().at(state.range(0));
    state.SetLabel(copied.name);
    for (auto _ : state) {
        const QUrl url = ClipboardParser::linkUrl(copied.text);
        bool recognised = !url.isEmpty() && ClipboardParser::isShopItemLink(copied.text, url);
        benchmark::DoNotOptimize(recognised);
    }
    state.SetBytesProcessed(state.iterations() * copied.text.size() * qsizetype(sizeof(QChar)));
}

} // namespace

BENCHMARK(examine)->DenseRange(0, int(texts().size()) - 1);

BENCHMARK_MAIN();
