// A long run of the client against the reference service, the way a tray
// client lives for days: an item link copied every few seconds that nobody
// looks at, the user's messages fetched every few seconds, the service going
// away and coming back, and the web engine's renderer killed now and then.
// Reports the PSS of the client's process tree (at the start, after the
// first and the thirtieth link, at the end, the largest), and whether every
// copied link reached the service's item page.
//   soak_bench --client PATH --devservice PATH [--minutes 20] [--copy-seconds 5]
//              [--message-seconds 10] [--restart-minutes 4] [--outage-seconds 20]
//              [--kill-minutes 3] [--port 8798] [--markdown FILE]
// Needs an X display (Xvfb will do) and xclip.

#include "BenchSupport.h"
#include "ProcessTree.h"
#include "WatchedProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace BenchSupport;

namespace {

// Bounds the wait for the client's "tabs loaded" line; if it has not appeared after 60 s, run()
// gives up and returns false.
constexpr int kStartTimeoutMs = 60000;
// The loop reads PSS every 10 s. Every reading updates m_largestPss, so the largest value is taken
// from samples at this spacing plus the final reading.
constexpr int kSampleEveryMs = 10000;
// A trend value is recorded at the first 10-second sample at or after each 5-minute mark. The
// first mark is at 5 minutes, not 0. A 20-minute run gives three values (5, 10 and 15 minutes):
// the loop stops before the 20-minute sample is taken.
constexpr qint64 kTrendEveryMs = 5 * 60000;
// After the last copy: long enough for a page that waits on its longest retry.
constexpr int kGraceMs = 45000;
// A renderer killed while the service is away: the pages come back after
// the outage and the retry that follows it.
constexpr int kPagesBackTimeoutMs = 60000;

// Built in main from the command line. main raises the four interval values to at least 1 so their
// schedules in run() always move forward. minutes and outageSeconds are not clamped.
struct Options
{
    QString client;
    QString devservice;
    int minutes = 20;
    int copySeconds = 5;
    int messageSeconds = 10;
    int restartMinutes = 4;
    int outageSeconds = 20;
    int killMinutes = 3;
    quint16 port = 8798;
};

// One link put on the clipboard. tally() decides from this record whether the service ever logged
// a request for the link's item page.
struct Copy
{
    QString itemPage; // the request the service logs for the link's item page
    // Wall-clock ms when the link was copied. Only service lines logged at or after this time
    // count as its request.
    qint64 atMs;
    // Set when the service was stopped at copy time. Such a link, if never requested and not the
    // last copy, counts as replaced rather than lost.
    bool duringOutage;
};

// Wall-clock ms. Copy times and kill times both use this scale, because they are later passed as
// the sinceMs and untilMs bounds of the service's line counts.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Every link is distinct, so its item-page request identifies exactly one copy. The copy number is
// zero-padded to 8 digits after a leading 7: copy 42 gives id=700000042.
QString itemLink(int copy)
{
    return QStringLiteral("https://item.taobao.com/item.htm?id=7%1")
        .arg(copy, 8, 10, QLatin1Char('0'));
}

// Drives one soak run and reports it. Call run() first; tally(), table() and everyLinkArrived()
// then read the copies, kills and PSS values it recorded, plus the logs of every service run.
class Soak
{
public:
    // Keeps only a reference, so the Options must outlive the Soak. In main they are declared
    // before it.
    explicit Soak(const Options &options)
        : m_options(options)
    {
    }

    // Returns false if the service or the client fails to start, or the client does not report its
    // tabs loaded. Otherwise it returns true after the loop, the grace wait and stopping the
    // client.
    bool run()
    {
        // The service is started before the client and on the port given to it. The client's
        // settings make it log in as soon as it starts.
        if (!startService())
            return false;
        const QString root = m_profile.path();
        writeSettings(root + QStringLiteral("/xdg_config_home/rebato/settings.ini"));
        const QProcessEnvironment environment =
            profileEnvironment(root, QStringLiteral("127.0.0.1:%1").arg(m_options.port));
        if (!m_client.start(m_options.client, {}, environment)) {
            say(QStringLiteral("cannot start %1").arg(m_options.client));
            return false;
        }
        if (m_client.waitForLine(QStringLiteral("tabs loaded"), 0, kStartTimeoutMs) < 0) {
            say(QStringLiteral("the client did not finish starting"));
            return false;
        }
        // Lets start-up work finish before the first PSS reading.
        sleepMs(4000);
        m_startPss = pssMib();
        say(QStringLiteral("started: %1 MiB").arg(m_startPss, 0, 'f', 1));

        QElapsedTimer clock;
        clock.start();
        const qint64 end = qint64(m_options.minutes) * 60000;
        // Zero means the first copy and the first sample happen on the loop's first tick.
        qint64 nextCopy = 0, nextSample = 0, nextTrend = kTrendEveryMs;
        qint64 nextRestart = qint64(m_options.restartMinutes) * 60000;
        qint64 nextKill = qint64(m_options.killMinutes) * 60000;
        // -1 while the service is running. During an outage it holds the elapsed ms at which the
        // service is started again.
        qint64 serviceBackAt = -1;
        while (clock.elapsed() < end) {
            const qint64 now = clock.elapsed();
            // The restart is handled before the outage check, and no outage is scheduled while one
            // lasts. With 4 minutes and 20 s, the service stops at 240 s, returns at 260 s and
            // stops again at 480 s. If an outage is still running when one falls due, the new one
            // waits until the service is back.
            if (serviceBackAt >= 0 && now >= serviceBackAt) {
                serviceBackAt = -1;
                if (!startService())
                    return false;
            }
            if (now >= nextRestart && serviceBackAt < 0) {
                say(QStringLiteral("%1 s: the service goes away for %2 s")
                        .arg(now / 1000)
                        .arg(m_options.outageSeconds));
                m_service->stop();
                ++m_restarts;
                serviceBackAt = now + qint64(m_options.outageSeconds) * 1000;
                // Each schedule advances from its previous due time, not from now, so late ticks
                // do not make it drift.
                nextRestart += qint64(m_options.restartMinutes) * 60000;
            }
            // Renderer kills ignore the service state, so a kill can fall inside an outage.
            // kPagesBackTimeoutMs allows for that case.
            if (now >= nextKill) {
                killRenderers();
                nextKill += qint64(m_options.killMinutes) * 60000;
            }
            if (now >= nextCopy) {
                copy(serviceBackAt >= 0);
                nextCopy += qint64(m_options.copySeconds) * 1000;
            }
            if (now >= nextSample) {
                const double pss = pssMib();
                m_largestPss = qMax(m_largestPss, pss);
                if (now >= nextTrend) {
                    m_trend << pss;
                    nextTrend += kTrendEveryMs;
                }
                nextSample += kSampleEveryMs;
            }
            // The 200 ms tick is the most that any scheduled event can run late.
            sleepMs(200);
        }
        // A run that ends during an outage brings the service back, so links copied during that
        // outage can still be requested in the grace period.
        if (serviceBackAt >= 0 && !startService())
            return false;
        sleepMs(kGraceMs);
        m_endPss = pssMib();
        m_largestPss = qMax(m_largestPss, m_endPss);
        // The client is stopped before tally() runs. The service logs stay in m_services, and
        // tally() counts requests from them.
        m_client.stop();
        return true;
    }

    struct Tally
    {
        int reached = 0;
        int replaced = 0; // a later link took its place before the service came back
        // Numbered from 1, as printed in the table.
        QStringList lost; // copy numbers
    };

    // Each copy lands in exactly one bucket, tested in this order. A copy whose item page was
    // requested is reached. An unrequested copy made during an outage is replaced if a later copy
    // exists. Anything else is lost, including an unrequested last copy made during an outage.
    Tally tally() const
    {
        Tally tally;
        for (int i = 0; i < m_copies.size(); ++i) {
            const Copy &copy = m_copies[i];
            if (requested(copy))
                ++tally.reached;
            else if (copy.duringOutage && i + 1 < m_copies.size())
                ++tally.replaced;
            else
                tally.lost << QString::number(i + 1);
        }
        return tally;
    }

    // Replaced links do not fail the run; only lost ones do.
    bool everyLinkArrived() const { return tally().lost.isEmpty(); }

    QString table() const
    {
        const Tally counted = tally();
        const int reached = counted.reached, replaced = counted.replaced;
        const QStringList &lost = counted.lost;
        const auto row = [](const QString &measure, const QString &value) {
            return QStringLiteral("| %1 | %2 |\n").arg(measure, value);
        };
        const auto mibText = [](double value) { return QString::number(value, 'f', 1); };
        QString text = QStringLiteral("| measure | value |\n|---|---|\n");
        text += row(QStringLiteral("length (min)"), QString::number(m_options.minutes));
        text += row(QStringLiteral("links copied (one every %1 s)").arg(m_options.copySeconds),
                    QString::number(m_copies.size()));
        text +=
            row(QStringLiteral("links whose item page was requested"), QString::number(reached));
        text += row(QStringLiteral("links copied while the service was away and replaced by the "
                                   "next one before the popup's page was tried again"),
                    QString::number(replaced));
        text += row(QStringLiteral("links lost"), lost.isEmpty()
                                                      ? QStringLiteral("0")
                                                      : QStringLiteral("%1 (copies %2)")
                                                            .arg(lost.size())
                                                            .arg(lost.join(QStringLiteral(", "))));
        text += row(QStringLiteral("service outages (%1 s each)").arg(m_options.outageSeconds),
                    QString::number(m_restarts));
        text += row(QStringLiteral("renderer kills; after how many the first tab loaded again "
                                   "within a minute"),
                    QStringLiteral("%1; %2").arg(m_kills.size()).arg(pagesBack()));
        text += row(QStringLiteral("message fetches (every %1 s)").arg(m_options.messageSeconds),
                    QString::number(serviceLines(QStringLiteral("/client/usermsg.html"), 0)));
        // Every popup window that appeared: the link popups, and the message
        // popups, which stay until the mouse has been over them.
        text += row(QStringLiteral("popup windows shown (link and message popups)"),
                    QString::number(m_client.linesWith(QStringLiteral("popup shown at"), 0)));
        text += row(QStringLiteral("PSS at the start (MiB)"), mibText(m_startPss));
        text += row(QStringLiteral("PSS after the first link (MiB)"), mibText(m_pssAfterFirst));
        // This value is read when copy 31 is made, so it stays 0 for a run with fewer than 31
        // copies. A 20-minute run at one copy every 5 s makes 240.
        text += row(QStringLiteral("PSS after 30 links (MiB)"), mibText(m_pssAfterThirty));
        QStringList trend;
        for (double pss : m_trend)
            trend << mibText(pss);
        // Empty for a run shorter than 5 minutes.
        text += row(QStringLiteral("PSS every 5 minutes (MiB)"), trend.join(QStringLiteral(", ")));
        text += row(QStringLiteral("PSS at the end (MiB)"), mibText(m_endPss));
        text += row(QStringLiteral("largest PSS (MiB)"), mibText(m_largestPss));
        return text;
    }

private:
    // Every start gets a new WatchedProcess. The earlier ones are kept so their logs still count
    // in serviceLines. All runs share m_serviceData, so the service's data survives an outage.
    bool startService()
    {
        m_services.push_back(std::make_unique<WatchedProcess>());
        m_service = m_services.back().get();
        return BenchSupport::startService(*m_service, m_options.devservice, m_options.port,
                                          m_serviceData.path());
    }

    // A remembered account that logs in at start, links shown in the popup,
    // messages fetched often.
    void writeSettings(const QString &path) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("ID"), QStringLiteral("demo"));
        settings.setValue(QStringLiteral("PassWord"), QStringLiteral("demo123"));
        settings.setValue(QStringLiteral("SavePassWord"), true);
        settings.setValue(QStringLiteral("AutoLogin"), true);
        settings.setValue(QStringLiteral("FirstRun"), false);
        settings.setValue(QStringLiteral("CopyUrlMode"), 1);
        settings.setValue(QStringLiteral("MessageIntervalSeconds"), m_options.messageSeconds);
    }

    void copy(bool duringOutage)
    {
        // The number of copies before this one, counting from 0.
        const int number = m_copies.size();
        const QString link = itemLink(number);
        // A failed copy is not recorded, so it appears in neither the tally nor the count of
        // copied links.
        if (!copyToClipboard(link)) {
            say(QStringLiteral("xclip failed; is there an X display?"));
            return;
        }
        const QString itemPage = QStringLiteral("/client2/item.html?url=")
                                 + QString::fromLatin1(QUrl::toPercentEncoding(link));
        m_copies.append({itemPage, nowMs(), duringOutage});
        // The memory a link costs, read just before the next one comes.
        if (number == 1)
            m_pssAfterFirst = pssMib();
        else if (number == 30)
            m_pssAfterThirty = pssMib();
    }

    void killRenderers()
    {
        const QList<qint64> renderers = ProcessTree::renderers(m_client.pid());
        // A kill is recorded only when renderers were found, so m_kills counts the kills that
        // actually happened.
        if (renderers.isEmpty())
            return;
        for (qint64 pid : renderers)
            ::kill(pid_t(pid), SIGKILL);
        m_kills.append(nowMs());
        say(QStringLiteral("killed %1 renderer(s)").arg(renderers.size()));
    }

    // Kills after which the first tab loaded its page again in time.
    int pagesBack() const
    {
        int back = 0;
        // A kill counts once if /client2/zhe.html was requested within 60 s after it. The
        // comparison adds 0 or 1.
        for (qint64 killedAt : m_kills)
            back += serviceLines(QStringLiteral("/client2/zhe.html"), killedAt,
                                 killedAt + kPagesBackTimeoutMs)
                    > 0;
        return back;
    }

    // Over every run of the service.
    int serviceLines(const QString &text, qint64 sinceMs,
                     qint64 untilMs = std::numeric_limits<qint64>::max()) const
    {
        int count = 0;
        for (const auto &service : m_services)
            count += service->linesWith(text, sinceMs, untilMs);
        return count;
    }

    // The request may come from any service run, as long as it is logged at or after the copy
    // time.
    bool requested(const Copy &copy) const { return serviceLines(copy.itemPage, copy.atMs) > 0; }

    double pssMib() const { return mib(ProcessTree::pssKb(m_client.pid())); }

    const Options &m_options;
    QTemporaryDir m_profile;
    QTemporaryDir m_serviceData;
    std::vector<std::unique_ptr<WatchedProcess>> m_services;
    WatchedProcess *m_service = nullptr;
    WatchedProcess m_client;
    QList<Copy> m_copies;
    int m_restarts = 0;
    QList<qint64> m_kills; // when
    double m_startPss = 0;
    double m_pssAfterFirst = 0;
    double m_pssAfterThirty = 0;
    double m_endPss = 0;
    double m_largestPss = 0;
    QList<double> m_trend;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const auto client = addOption(parser, "client", "The client program.", "path");
    const auto devservice = addOption(parser, "devservice", "The reference service.", "path");
    const auto minutes = addOption(parser, "minutes", "Length of the run.", "min", "20");
    const auto copySeconds =
        addOption(parser, "copy-seconds", "Time between two copied links.", "s", "5");
    const auto messageSeconds =
        addOption(parser, "message-seconds", "How often the client fetches messages.", "s", "10");
    const auto restartMinutes =
        addOption(parser, "restart-minutes", "Time between two service outages.", "min", "4");
    const auto outageSeconds =
        addOption(parser, "outage-seconds", "Length of an outage.", "s", "20");
    const auto killMinutes =
        addOption(parser, "kill-minutes", "Time between two renderer kills.", "min", "3");
    const auto port = addOption(parser, "port", "Port of the reference service.", "port", "8798");
    const auto markdown =
        addOption(parser, "markdown", "Also write the table to this file.", "file");
    parser.process(app);
    // showHelp prints the options and exits with code 2.
    if (!parser.isSet(client) || !parser.isSet(devservice))
        parser.showHelp(2);

    Options options;
    options.client = parser.value(client);
    options.devservice = parser.value(devservice);
    options.minutes = parser.value(minutes).toInt();
    // A value of 0 here would leave that schedule in run() firing on every tick, so it is raised
    // to 1. With minutes at 0 the loop never runs.
    options.copySeconds = qMax(1, parser.value(copySeconds).toInt());
    options.messageSeconds = qMax(1, parser.value(messageSeconds).toInt());
    options.restartMinutes = qMax(1, parser.value(restartMinutes).toInt());
    options.outageSeconds = parser.value(outageSeconds).toInt();
    options.killMinutes = qMax(1, parser.value(killMinutes).toInt());
    // An unreadable value gives 0, and a value above 65535 is truncated to 16 bits.
    options.port = quint16(parser.value(port).toUInt());

    Soak soak(options);
    if (!soak.run())
        return 1;
    const QString text = soak.table();
    std::printf("%s", text.toUtf8().constData());
    if (parser.isSet(markdown)) {
        QFile file(parser.value(markdown));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }
    // Exit status 1 when any link was lost, or when run() failed above.
    return soak.everyLinkArrived() ? 0 : 1;
}
