// Throughput of JsonParser against Qt's own JSON reader on the replies the
// client reads, and their ratio. Both read the same bytes: the service's
// reply as the client receives it (ASCII, non-ASCII text as "\u" escapes).

#include "JsonParser.h"

#include <QJsonDocument>
#include <QMap>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

QByteArray loginReply()
{
    return "{\"result\":\"success\",\"data\":{\"username\":\"demo\",\"userid\":10086,"
           "\"bind\":true,\"alipay_id\":\"demo@example.com\",\"alipay_name\":\"\\u5f20\\u4e09\","
           "\"jinri\":1.5,\"weijiesuan\":12.25,\"gongjiesheng\":356.8,\"nextLevelScore\":500,"
           "\"level\":3,\"score\":420,\"photo\":\"http://127.0.0.1:8765/avatar/demo.png\","
           "\"token\":\"3f9a2c7e5b1d4086a9e2f7c3b5d8a1e4\"}}";
}

QByteArray messageReply(int entries)
{
    QByteArray list;
    for (int i = 0; i < entries; ++i) {
        if (i)
            list += ',';
        list +=
            "{\"type\":\"notify\",\"title\":\"\\u4eca\\u65e5\\u7279\\u5356 " + QByteArray::number(i)
            + "\",\"content\":\"\\u8fd4\\u5229\\u5df2\\u5230\\u8d26\\uff0c\\u8bf7\\u67e5\\u6536\","
              "\"url\":\"http://127.0.0.1:8765/client2/temai.html?id="
            + QByteArray::number(i) + "\",\"imageurl\":\"http://127.0.0.1:8765/img/"
            + QByteArray::number(i) + ".png\",\"time\":1765500000}";
    }
    return "{\"result\":\"success\",\"data\":{\"total\":" + QByteArray::number(entries)
           + ",\"list\":[" + list + "]}}";
}

QByteArray largeArray(qsizetype bytes)
{
    QByteArray text = "[";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i)
            text += ',';
        text += "{\"id\":" + QByteArray::number(i)
                + ",\"price\":" + QByteArray::number(i * 0.37, 'f', 2) + ",\"delta\":-"
                + QByteArray::number(i % 97) + ",\"name\":\"item \\u5546\\u54c1 "
                + QByteArray::number(i) + "\",\"tags\":[\"a\",\"b\"],\"on\":true,\"note\":null}";
    }
    return text + "]";
}

const QByteArray &input(int which)
{
    static const QByteArray inputs[] = {loginReply(), messageReply(50), largeArray(1 << 20)};
    return inputs[which];
}

const char *const kInputNames[] = {"login reply", "messages x50", "1 MB array"};

void BM_JsonParser(benchmark::State &state)
{
    const QByteArray &bytes = input(int(state.range(0)));
    for (auto _ : state) {
        bool ok = false;
        // The client turns reply bytes into text one byte per character.
        QVariant value = JsonParser::parse(QString::fromLatin1(bytes), ok);
        benchmark::DoNotOptimize(value);
        if (!ok)
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(kInputNames[state.range(0)]);
}

void BM_QJsonDocument(benchmark::State &state)
{
    const QByteArray &bytes = input(int(state.range(0)));
    for (auto _ : state) {
        QVariant value = QJsonDocument::fromJson(bytes).toVariant();
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(kInputNames[state.range(0)]);
}

BENCHMARK(BM_JsonParser)->DenseRange(0, 2);
BENCHMARK(BM_QJsonDocument)->DenseRange(0, 2);

// Whether a run ended early (an error, or skipped): Google Benchmark 1.8
// replaced the flag `error_occurred` with the state `skipped`; whichever the
// installed version has is used.
template<typename Run> auto endedEarly(const Run &run, int) -> decltype(run.skipped, bool())
{
    return run.skipped != decltype(run.skipped){};
}

template<typename Run> bool endedEarly(const Run &run, long)
{
    return run.error_occurred;
}

// The console report, followed by one line per input with both throughputs
// and their ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal: scripts/bench keeps the text in a file.
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (endedEarly(run, 0) || run.run_type != Run::RT_Iteration)
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            const bool ours = name.rfind("BM_JsonParser", 0) == 0;
            (ours ? m_ours : m_qt)[run.report_label] = rate->second.value / 1e6;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %14s %14s %8s\n", "input", "JsonParser", "QJsonDocument", "ratio");
        for (const auto &name : kInputNames) {
            const double ours = m_ours.value(name), qt = m_qt.value(name);
            if (ours > 0 && qt > 0)
                std::printf("%-14s %9.1f MB/s %9.1f MB/s %7.2fx\n", name, ours, qt, ours / qt);
        }
    }

private:
    QMap<std::string, double> m_ours;
    QMap<std::string, double> m_qt;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
