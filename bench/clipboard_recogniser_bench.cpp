// Cost of examining one copied text, as the clipboard recogniser does on
// every clipboard change: the address test on the trimmed text, the shop and
// item rules, then the share-text rules (links inside the text, short links,
// share passwords). Texts range from item links and share texts to a long
// document that is no address at all.

#include "ClipboardParser.h"
#include "ItemLink.h"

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
        {"share text with short link",
         QStringLiteral(
             "【淘宝】退货运费险 https://e.tb.cn/h.Ab3dEf6hIj9kLmN?tk=Xy12Ab34Cd5 CZ0016 "
             "「304不锈钢保温杯 大容量」\n点击链接直接打开 或者 淘宝搜索直接打开")},
        {"share password", QStringLiteral("复制这段描述￥AbCdEfGhIjK￥后到淘宝")},
        {"100 KiB chat log with links",
         repeated(QStringLiteral("张三 10:32 看看这个 https://example.com/a/b?c=1 还有 "
                                 "AbCdEfGhIjKl 的序列号。"),
                  100 * 1024)},
        {"100 KiB of letters and digits", repeated(QStringLiteral("AbCdEfGhIjK1 "), 100 * 1024)},
    };
    return all;
}

// The rules for a text that is itself an item link, alone: what the
// recogniser cost before it read share texts.
void linkRulesOnly(benchmark::State &state)
{
    const CopiedText &copied = texts().at(state.range(0));
    state.SetLabel(copied.name);
    for (auto _ : state) {
        const QUrl url = ItemLink::linkUrl(copied.text);
        bool recognised = !url.isEmpty() && ItemLink::isShopItemLink(copied.text, url);
        benchmark::DoNotOptimize(recognised);
    }
    state.SetBytesProcessed(state.iterations() * copied.text.size() * qsizetype(sizeof(QChar)));
}

// Everything the recogniser does with a copied text.
void examine(benchmark::State &state)
{
    const CopiedText &copied = texts().at(state.range(0));
    state.SetLabel(copied.name);
    for (auto _ : state) {
        QString key = ClipboardParser::recognisedKey(copied.text);
        benchmark::DoNotOptimize(key);
    }
    state.SetBytesProcessed(state.iterations() * copied.text.size() * qsizetype(sizeof(QChar)));
}

} // namespace

BENCHMARK(linkRulesOnly)->DenseRange(0, int(texts().size()) - 1);
BENCHMARK(examine)->DenseRange(0, int(texts().size()) - 1);

BENCHMARK_MAIN();
