// Start-up, memory, copy-to-popup latency and idle cost of the client, each
// set against webengine_baseline (five plain QWebEngineViews on the same
// pages) measured in the same run, runs of the two taking turns. The client
// is two programs; after the measures with its pages' program (the web
// side) running, the window and popup are closed, and once the web side
// has ended a copy and then a click on the tray icon start it again.
//   client_bench --client PATH --baseline PATH --devservice PATH
//                [--runs 5] [--copies 3] [--idle-runs 2] [--idle-seconds 60]
//                [--settle-ms 4000] [--port 8799] [--variant NAME=FLAGS]...
//                [--markdown FILE]
// Needs an X display (Xvfb will do) with a tray (tint2 will do), xclip and
// xdotool. Each --variant adds a run of
// the client with these Chromium flags (QTWEBENGINE_CHROMIUM_FLAGS).

#include "BenchSupport.h"
#include "ProcessTree.h"
#include "Samples.h"
#include "ServicePaths.h"
#include "WatchedProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace BenchSupport;

namespace {

// Start-up and tray waits allow 60 s, popup waits 10 s, and later copies in a run are spaced 1.5 s
// apart.
constexpr int kStartTimeoutMs = 60000;
constexpr int kPopupTimeoutMs = 10000;
constexpr int kCopyGapMs = 1500;
// The client's web side ends this long after its last window was hidden.
constexpr int kWebIdleExitSeconds = 3;
// Regular expressions anchored at both ends, matched by xdotool search --name against whole window
// titles.
const QString kMainWindowTitle = QStringLiteral("^瑞返宝$");
const QString kLinkPopupTitle = QStringLiteral("^复制链接成功,去购物拿返利 - 瑞返宝$");

// One program to measure: the baseline gets the five page URLs as arguments, each client run none;
// `chromiumFlags` comes from a --variant.
struct Program
{
    QString name;
    QString path;
    QStringList arguments;
    QString chromiumFlags;
    bool isClient = false;
};

// The defaults match the parser's; main overwrites every field from the parsed options.
struct Options
{
    QString devservice;
    int runs = 5;
    int copies = 3;
    int idleRuns = 2;
    int idleSeconds = 60;
    int settleMs = 4000;
    quint16 port = 8799;
    QString markdown;
};

// The measures, in the order of the table.
enum Measure
{
    WindowShown,
    TabsLoaded,
    IdlePss,
    PopupPss,
    IdleCpu,
    CopyToRequest,
    CopyToPopup,
    CopyToPopupCold,
    TrayToWindowCold,
    MeasureCount
};

// `againstBaseline` decides whether the ratio columns get a figure; `goal` is printed as written.
struct MeasureInfo
{
    const char *label;
    int decimals;
    const char *goal;
    bool againstBaseline;
};

// One entry per Measure, in the enum's order.
const MeasureInfo kMeasures[MeasureCount] = {
    {"start → window shown (ms)", 0, "", true},
    {"start → five tabs' first documents (ms)", 0, "≤ 1.2 × baseline", true},
    {"PSS of the process tree, idle (MiB)", 1, "≤ 1.1 × baseline", true},
    {"PSS with one link popup (MiB)", 1, "≤ 1.1 × baseline", true},
    {"idle CPU over the idle period (% of one core)", 2, "< 1 %", true},
    {"copy → item-page request (ms)", 0, "≤ 400 ms", false},
    {"copy → popup shown, web side running (ms)", 0, "≤ 350 ms", false},
    {"copy → popup shown, web side not running (ms)", 0, "≤ 550 ms", false},
    {"tray click → main window shown, web side not running (ms)", 0, "≤ 400 ms", false},
};

using Results = QMap<QString, QList<Samples>>; // program name → samples per measure

QString serviceHost(const Options &options)
{
    return QStringLiteral("127.0.0.1:%1").arg(options.port);
}

QString itemLink(int run, int copy)
{
    // Each run and copy gets its own item id: fixed digits followed by the run and the copy, each
    // zero-padded to four digits, so run 2, copy 1 ends in 00020001 and the service's lines can be
    // matched to one copy.
    return QStringLiteral("https://item.taobao.com/item.htm?id=5208%1%2")
        .arg(run, 4, 10, QLatin1Char('0'))
        .arg(copy, 4, 10, QLatin1Char('0'));
}

class Bench
{
public:
    // Keeps references to the options and the service; main keeps both alive for as long as the
    // bench runs.
    Bench(const Options &options, WatchedProcess &service)
        : m_options(options)
        , m_service(service)
    {
    }

    void measure(const Program &program, int run, QList<Samples> &samples)
    {
        // A fresh profile per run, removed when measure returns; `process` is declared after it,
        // so its destructor stops the program before the folder goes.
        QTemporaryDir profile;
        if (program.isClient)
            writeClientSettings(profile.path(), QByteArrayLiteral("WebIdleExitSeconds=")
                                                    + QByteArray::number(kWebIdleExitSeconds)
                                                    + '\n');
        WatchedProcess process;
        if (!process.start(program.path, program.arguments,
                           profileEnvironment(profile.path(), serviceHost(m_options),
                                              program.chromiumFlags))) {
            fail(QStringLiteral("%1: cannot start %2").arg(program.name, program.path));
            return;
        }
        const qint64 started = process.startedAtMs();
        // Since 0: any line of this new process counts, and the times are the lines' own marks,
        // measured from startedAtMs.
        const qint64 shown =
            process.waitForLine(QStringLiteral("window shown"), 0, kStartTimeoutMs);
        const qint64 loaded =
            process.waitForLine(QStringLiteral("tabs loaded"), 0, kStartTimeoutMs);
        // On failure the run's other measures are skipped; the process destructor stops the
        // program.
        if (shown < 0 || loaded < 0) {
            fail(QStringLiteral("%1, run %2: did not finish starting")
                     .arg(program.name)
                     .arg(run + 1));
            return;
        }
        samples[WindowShown].add(shown - started);
        samples[TabsLoaded].add(loaded - started);

        sleepMs(m_options.settleMs);
        samples[IdlePss].add(mib(ProcessTree::pssKb(process.pid())));
        // Only the first idleRuns runs measure idle CPU, as a percentage of one core: 1200 ms used
        // over 60 s gives 2.0.
        if (run < m_options.idleRuns) {
            const qint64 before = ProcessTree::cpuMs(process.pid());
            sleepMs(m_options.idleSeconds * 1000);
            const qint64 used = ProcessTree::cpuMs(process.pid()) - before;
            samples[IdleCpu].add(100.0 * double(used) / (m_options.idleSeconds * 1000.0));
        }

        // Only the client has copy and restart measures; the baseline gets just its popup memory.
        if (program.isClient) {
            copyLinks(process, run, samples);
            startWebSideAgain(process, run, samples);
        } else
            openBaselinePopup(process, run, samples);
        process.stop();
        say(QStringLiteral("%1, run %2 done").arg(program.name).arg(run + 1));
    }

    // Measurements that could not be taken.
    int failures() const { return m_failures; }

private:
    void fail(const QString &what)
    {
        say(what);
        ++m_failures;
    }

    void copyLinks(WatchedProcess &client, int run, QList<Samples> &samples)
    {
        for (int copy = 0; copy < m_options.copies; ++copy) {
            const QString link = itemLink(run, copy);
            // Taken before xclip runs, so each latency includes setting the clipboard.
            const qint64 copied = QDateTime::currentMSecsSinceEpoch();
            if (!copyToClipboard(link)) {
                fail(QStringLiteral("xclip failed; is there an X display?"));
                return;
            }
            const QString id = link.section(QLatin1Char('='), -1);
            // The item number appears first in the item page's request.
            const qint64 requested = m_service.waitForLine(id, copied, kPopupTimeoutMs);
            const qint64 shown =
                client.waitForLine(QStringLiteral("popup shown"), copied, kPopupTimeoutMs);
            if (requested < 0 || shown < 0) {
                fail(QStringLiteral("link %1: no popup").arg(id));
                // The failure is counted and the next copy is still tried.
                continue;
            }
            samples[CopyToRequest].add(requested - copied);
            samples[CopyToPopup].add(shown - copied);
            // Only the first popup's memory is read, after settling; later copies are spaced by
            // kCopyGapMs.
            if (copy == 0) {
                sleepMs(m_options.settleMs);
                samples[PopupPss].add(mib(ProcessTree::pssKb(client.pid())));
            } else {
                sleepMs(kCopyGapMs);
            }
        }
    }

    // Closes the popup and the main window and waits for the web side to
    // end; false (and a failure) if it does not.
    bool closeWebWindows(WatchedProcess &client)
    {
        // Taken before closing, so only an end line written after this step counts.
        const qint64 since = QDateTime::currentMSecsSinceEpoch();
        // A window that is not visible is not closed, and that is not a failure.
        if (!visibleWindow(kLinkPopupTitle).isEmpty() && !clickCloseButton(kLinkPopupTitle)) {
            fail(QStringLiteral("the link popup did not close"));
            return false;
        }
        if (!visibleWindow(kMainWindowTitle).isEmpty() && !clickCloseButton(kMainWindowTitle)) {
            fail(QStringLiteral("the main window did not close"));
            return false;
        }
        // With an idle exit of 3 s this waits up to 13 s.
        if (client.waitForLine(QStringLiteral("The web side ended"), since,
                               (kWebIdleExitSeconds + 10) * 1000)
            < 0) {
            fail(QStringLiteral("the web side did not end"));
            return false;
        }
        return true;
    }

    // With the web side ended: a copied link, then a click on the tray icon.
    void startWebSideAgain(WatchedProcess &client, int run, QList<Samples> &samples)
    {
        if (!closeWebWindows(client))
            return;
        // Copy number `copies` is one past those copyLinks used, so the item id is new in this
        // run.
        const QString link = itemLink(run, m_options.copies);
        const qint64 copied = QDateTime::currentMSecsSinceEpoch();
        if (!copyToClipboard(link)) {
            fail(QStringLiteral("xclip failed; is there an X display?"));
            return;
        }
        const qint64 shown =
            client.waitForLine(QStringLiteral("popup shown"), copied, kPopupTimeoutMs);
        if (shown < 0) {
            fail(QStringLiteral("no popup with the web side not running"));
            return;
        }
        samples[CopyToPopupCold].add(shown - copied);

        sleepMs(kCopyGapMs);
        // The popup from that copy is closed and the web side must end again before the tray
        // click.
        if (!closeWebWindows(client))
            return;
        const qint64 clicked = QDateTime::currentMSecsSinceEpoch();
        if (!clickTrayIcon(client.pid())) {
            fail(QStringLiteral("no tray icon to click; is there a tray?"));
            return;
        }
        // Times from the click to the client's "main window shown" line, waiting as long as a
        // start-up.
        const qint64 window =
            client.waitForLine(QStringLiteral("main window shown"), clicked, kStartTimeoutMs);
        if (window < 0) {
            fail(QStringLiteral("the tray icon did not bring the main window"));
            return;
        }
        samples[TrayToWindowCold].add(window - clicked);
    }

    // The baseline's popup: one more plain view on the same item page.
    void openBaselinePopup(WatchedProcess &baseline, int run, QList<Samples> &samples)
    {
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        // The item page on the reference service, with the full item link percent-encoded after
        // its path.
        const QString url = QStringLiteral("http://") + serviceHost(m_options)
                            + QLatin1String(ServicePath::kItemPage)
                            + QString::fromLatin1(QUrl::toPercentEncoding(itemLink(run, 0)));
        // The baseline reads commands on standard input, one per line.
        baseline.write("popup " + url.toUtf8() + '\n');
        if (baseline.waitForLine(QStringLiteral("popup shown"), asked, kPopupTimeoutMs) < 0) {
            fail(QStringLiteral("baseline: no popup"));
            return;
        }
        sleepMs(m_options.settleMs);
        samples[PopupPss].add(mib(ProcessTree::pssKb(baseline.pid())));
    }

    const Options &m_options;
    WatchedProcess &m_service;
    int m_failures = 0;
};

QString table(const QList<Program> &programs, const Results &results, const Options &options)
{
    // The first program is the baseline; every other program gets a ratio column against it.
    const QString baseline = programs.first().name;
    QStringList header{QStringLiteral("measure")};
    for (const Program &program : programs)
        header << program.name;
    for (const Program &program : programs.mid(1))
        header << program.name + QStringLiteral(" / ") + baseline;
    header << QStringLiteral("goal");

    QStringList lines;
    lines << QStringLiteral("| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    // One "---|" per column, e.g. "|---|---|---|---|---|" for baseline and one client.
    lines << QStringLiteral("|") + QStringLiteral("---|").repeated(header.size());
    for (int measure = 0; measure < MeasureCount; ++measure) {
        const MeasureInfo &info = kMeasures[measure];
        QStringList row{QString::fromUtf8(info.label)};
        if (measure == IdleCpu)
            row[0].replace(QStringLiteral("idle period"),
                           QStringLiteral("%1 s idle").arg(options.idleSeconds));
        for (const Program &program : programs)
            row << results.value(program.name).value(measure).summary(info.decimals);
        const Samples floor = results.value(baseline).value(measure);
        for (const Program &program : programs.mid(1)) {
            const Samples own = results.value(program.name).value(measure);
            // A ratio needs a measure compared with the baseline, figures on both sides and a
            // baseline median above 0: 330 over 300 gives "1.10".
            const bool comparable =
                info.againstBaseline && !floor.isEmpty() && !own.isEmpty() && floor.median() > 0;
            row << (comparable ? QString::number(own.median() / floor.median(), 'f', 2)
                               : QStringLiteral("—"));
        }
        row << QString::fromUtf8(info.goal);
        lines << QStringLiteral("| ") + row.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const auto client = addOption(parser, "client", "The client program.", "path");
    const auto baseline = addOption(parser, "baseline", "The baseline program.", "path");
    const auto devservice = addOption(parser, "devservice", "The reference service.", "path");
    const auto runs = addOption(parser, "runs", "Runs of each program.", "n", "5");
    const auto copies = addOption(parser, "copies", "Links copied in each client run.", "n", "3");
    const auto idleRuns = addOption(parser, "idle-runs", "Runs that measure idle CPU.", "n", "2");
    const auto idleSeconds =
        addOption(parser, "idle-seconds", "Length of the idle period.", "s", "60");
    const auto settle = addOption(parser, "settle-ms", "Wait before reading memory.", "ms", "4000");
    const auto port = addOption(parser, "port", "Port of the reference service.", "port", "8799");
    const auto variant =
        addOption(parser, "variant", "A client run with Chromium flags.", "name=flags");
    const auto markdown =
        addOption(parser, "markdown", "Also write the table to this file.", "file");
    parser.process(app);
    // showHelp prints the help and ends the program with exit code 2.
    if (!parser.isSet(client) || !parser.isSet(baseline) || !parser.isSet(devservice))
        parser.showHelp(2);

    Options options;
    options.runs = parser.value(runs).toInt();
    options.copies = parser.value(copies).toInt();
    options.idleRuns = parser.value(idleRuns).toInt();
    options.idleSeconds = parser.value(idleSeconds).toInt();
    options.settleMs = parser.value(settle).toInt();
    // The port is cast to 16 bits without a range check.
    options.port = quint16(parser.value(port).toUInt());
    options.markdown = parser.value(markdown);

    // The service's accounts live in a temporary folder removed when main returns.
    QTemporaryDir serviceData;
    WatchedProcess service;
    // Without the service no measure can run, so the bench ends with 1.
    if (!startService(service, parser.value(devservice), options.port, serviceData.path()))
        return 1;

    QList<Program> programs;
    QStringList pages;
    // The five tab pages on the service, given to the baseline as its arguments.
    for (QLatin1String path : {ServicePath::kZheTab, ServicePath::kTemaiTab, ServicePath::kMallTab,
                               ServicePath::kHomeTab, ServicePath::kHelpTab})
        pages << QStringLiteral("http://") + serviceHost(options) + path;
    // The baseline must come first, as table uses programs.first() as the baseline.
    programs.append({QStringLiteral("baseline"), parser.value(baseline), pages, QString(), false});
    programs.append({QStringLiteral("client"), parser.value(client), {}, QString(), true});
    for (const QString &named : parser.values(variant)) {
        // "lowmem=--flag" gives a program named "client lowmem" with the flags after the first
        // '='.
        programs.append({QStringLiteral("client ") + named.section(QLatin1Char('='), 0, 0),
                         parser.value(client),
                         {},
                         named.section(QLatin1Char('='), 1),
                         true});
    }

    Results results;
    for (const Program &program : programs)
        results[program.name].resize(MeasureCount);
    Bench bench(options, service);
    // Programs take turns within each run, so slow drift over the session affects all of them
    // alike.
    for (int run = 0; run < options.runs; ++run) {
        for (const Program &program : std::as_const(programs))
            bench.measure(program, run, results[program.name]);
    }

    const QString text = table(programs, results, options);
    std::printf("%s", text.toUtf8().constData());
    if (!options.markdown.isEmpty()) {
        QFile file(options.markdown);
        // Truncate replaces any earlier table in the file.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }
    if (bench.failures())
        say(QStringLiteral("%1 measurements failed").arg(bench.failures()));
    // Exit code 1 if any measurement failed, though the table is still printed.
    return bench.failures() ? 1 : 0;
}
