// The client in the tray against tray_floor (plain Qt Widgets: a tray icon,
// the clipboard, a window): PSS of the whole process tree with the main
// window open, and at given times after the window was closed to the tray,
// runs of the two taking turns.
//   tray_bench --client PATH --floor PATH --devservice PATH [--runs 2]
//              [--after 30,60,90] [--settle-ms 4000] [--port 8798]
//              [--markdown FILE]
// Needs an X display (Xvfb will do) and xdotool: the client's window is
// closed by a click on its title bar's close button, as a user closes it.

#include "BenchSupport.h"
#include "ProcessTree.h"
#include "Samples.h"
#include "WatchedProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace BenchSupport;

namespace {

constexpr int kStartTimeoutMs = 60000;
const QString kMainWindowTitle = QStringLiteral("^瑞返宝$");

// after holds seconds after the close, one PSS reading per entry, in the order given.
struct Options
{
    QString client;
    QString floor;
    int runs = 2;
    QList<int> after{30, 60, 90};
    int settleMs = 4000;
    quint16 port = 8798;
};

// One program's samples: PSS open, then one per time after closing.
struct ProgramSamples
{
    Samples open;
    // One Samples per entry of Options::after, in the same order. main sizes the list before any
    // run, because measure() indexes into it.
    QList<Samples> closed;
};

// Starts the client or the floor program with a fresh profile, reads PSS with its window open,
// closes the window, then reads PSS at each time in options.after. If the close fails, the open
// reading is kept but no closed ones are added.
bool measure(const Options &options, bool client, ProgramSamples &samples)
{
    QTemporaryDir profile;
    // Only the client gets the settings written into its profile; the floor program starts with an
    // empty one.
    if (client)
        writeClientSettings(profile.path());
    WatchedProcess process;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(options.port);
    if (!process.start(client ? options.client : options.floor, {},
                       profileEnvironment(profile.path(), host))) {
        say(QStringLiteral("cannot start %1").arg(client ? options.client : options.floor));
        return false;
    }
    // The two programs report readiness with different lines.
    const QString ready = client ? QStringLiteral("tabs loaded") : QStringLiteral("window shown");
    if (process.waitForLine(ready, 0, kStartTimeoutMs) < 0) {
        say(QStringLiteral("%1 did not start").arg(client ? "client" : "floor"));
        return false;
    }
    sleepMs(options.settleMs);
    samples.open.add(mib(ProcessTree::pssKb(process.pid())));

    bool closed = false;
    if (client) {
        closed = clickCloseButton(kMainWindowTitle);
    } else {
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        // The floor program is told to close its window through its input, and counts as closed
        // only when it logs "window closed" after that request, within 10 s.
        process.write("close\n");
        closed = process.waitForLine(QStringLiteral("window closed"), asked, 10000) >= 0;
    }
    if (!closed) {
        say(QStringLiteral("%1: the window did not close").arg(client ? "client" : "floor"));
        return false;
    }
    const qint64 closedAt = QDateTime::currentMSecsSinceEpoch();
    for (int index = 0; index < options.after.size(); ++index) {
        // Each wait runs to closedAt plus the offset, not from the previous reading, so the time
        // spent reading PSS does not shift later readings. With 30,60,90 the readings come 30, 60
        // and 90 s after the close.
        sleepMs(
            int(closedAt + options.after.at(index) * 1000 - QDateTime::currentMSecsSinceEpoch()));
        samples.closed[index].add(mib(ProcessTree::pssKb(process.pid())));
    }
    process.stop();
    return true;
}

QString table(const Options &options, const ProgramSamples &floor, const ProgramSamples &client)
{
    QStringList lines{QStringLiteral("| PSS of the process tree (MiB) | tray_floor | client | "
                                     "client / floor | goal |"),
                      QStringLiteral("|---|---|---|---|---|")};
    // Each row shows the floor program, then the client, then the ratio of their medians. A client
    // median of 36.0 against a floor median of 12.0 gives 3.0. The ratio is "—" when either side
    // has no samples or the floor median is not above 0.
    const auto row = [&](const QString &label, const Samples &own, const Samples &base,
                         const QString &goal) {
        const QString ratio = base.isEmpty() || own.isEmpty() || base.median() <= 0
                                  ? QStringLiteral("—")
                                  : QString::number(own.median() / base.median(), 'f', 1);
        lines << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                     .arg(label, base.summary(1), own.summary(1), ratio, goal);
    };
    row(QStringLiteral("main window open"), client.open, floor.open, QString());
    for (int index = 0; index < options.after.size(); ++index) {
        const int seconds = options.after.at(index);
        row(QStringLiteral("%1 s after closing it to the tray").arg(seconds),
            client.closed.at(index), floor.closed.at(index),
            seconds >= 90 ? QStringLiteral("≤ 40 MiB") : QString());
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
    const auto floor = addOption(parser, "floor", "The floor program.", "path");
    const auto devservice = addOption(parser, "devservice", "The reference service.", "path");
    const auto runs = addOption(parser, "runs", "Runs of each program.", "n", "2");
    const auto after =
        addOption(parser, "after", "Seconds after closing to read PSS.", "list", "30,60,90");
    const auto settle = addOption(parser, "settle-ms", "Wait before reading PSS.", "ms", "4000");
    const auto port = addOption(parser, "port", "Port of the reference service.", "port", "8798");
    const auto markdown = addOption(parser, "markdown", "Write the table here.", "file");
    parser.process(app);

    Options options;
    options.client = parser.value(client);
    options.floor = parser.value(floor);
    options.runs = parser.value(runs).toInt();
    // Replaces the default 30,60,90 with the parsed list. An entry that is not a number becomes 0.
    options.after.clear();
    for (const QString &seconds : parser.value(after).split(QLatin1Char(',')))
        options.after << seconds.toInt();
    options.settleMs = parser.value(settle).toInt();
    options.port = quint16(parser.value(port).toUInt());

    // One service run serves every run of both programs.
    QTemporaryDir serviceData;
    WatchedProcess service;
    if (!startService(service, parser.value(devservice), options.port, serviceData.path()))
        return 1;

    ProgramSamples floorSamples, clientSamples;
    for (ProgramSamples *samples : {&floorSamples, &clientSamples})
        samples->closed = QList<Samples>(options.after.size());
    int failures = 0;
    // The floor program and the client take turns within each run. A failed measurement is
    // counted, and the runs go on.
    for (int run = 0; run < options.runs; ++run) {
        failures += !measure(options, false, floorSamples);
        failures += !measure(options, true, clientSamples);
        say(QStringLiteral("run %1 done").arg(run + 1));
    }
    const QString result = table(options, floorSamples, clientSamples);
    std::printf("%s", result.toUtf8().constData());
    if (parser.isSet(markdown)) {
        QFile file(parser.value(markdown));
        if (file.open(QIODevice::WriteOnly))
            file.write(result.toUtf8());
    }
    // Exit status 1 if any single measurement failed.
    return failures == 0 ? 0 : 1;
}
