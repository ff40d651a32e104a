/*
 * Helpers the client benchmarks share: command-line options, waits, reporting on standard error, a
 * fresh profile per run, starting the reference service, and driving X through the xclip and
 * xdotool programs. Waits run a nested QEventLoop, so timers and QProcess signals keep being
 * delivered while the caller blocks. profileEnvironment and writeClientSettings build paths under
 * the same root, so the settings file lands inside the config folder the environment points to.
 * The window helpers call xdotool once per query; clickCloseButton and clickTrayIcon read
 * positions through windowGeometry and click through clickAt.
 */
#include "BenchSupport.h"

#include "WatchedProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace BenchSupport {

// A null `value` gives a flag, otherwise an option taking a value; the returned option is the
// handle that later isSet and value calls on the parser need.
QCommandLineOption addOption(QCommandLineParser &parser, const char *name, const char *description,
                             const char *value, const char *fallback)
{
    QCommandLineOption added(QString::fromLatin1(name), QString::fromUtf8(description),
                             value ? QString::fromLatin1(value) : QString(),
                             fallback ? QString::fromLatin1(fallback) : QString());
    parser.addOption(added);
    return added;
}

void sleepMs(int ms)
{
    // A nested event loop rather than a thread sleep, so output of watched processes and their
    // timers are still handled during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    // Flushed at once so each line shows before any long wait that follows it.
    std::fflush(stderr);
}

double mib(qint64 kib)
{
    // Example: 2048 KiB gives 2.0.
    return double(kib) / 1024.0;
}

QProcessEnvironment profileEnvironment(const QString &root, const QString &serviceHost,
                                       const QString &chromiumFlags)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList folders = {QStringLiteral("HOME"), QStringLiteral("XDG_CONFIG_HOME"),
                                 QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("XDG_DATA_HOME"),
                                 QStringLiteral("XDG_RUNTIME_DIR")};
    for (const QString &variable : folders) {
        // Each variable gets a folder named after itself in lower case, e.g. root/xdg_cache_home
        // for XDG_CACHE_HOME.
        const QString path = root + QLatin1Char('/') + variable.toLower();
        QDir().mkpath(path);
        // The XDG base directory spec requires the runtime folder to be owner-only (0700); the
        // same mode is applied to every folder.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(variable, path);
    }
    // Chromium's sandbox does not start as root; the programs then run without.
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // Passes `serviceHost`, a host:port string, to the child through this variable.
    environment.insert(QStringLiteral("REBATO_SERVICE_HOST"), serviceHost);
    // The timing marks, and the web side's comings and goings.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("rebato.timing.debug=true;rebato.ipc.info=true"));
    // Flags already in the caller's environment are kept and the given ones appended: "--a" plus
    // "--b" gives "--a --b"; with nothing before, trimmed() drops the leading space.
    QString flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    if (!chromiumFlags.isEmpty())
        flags = (flags + QLatin1Char(' ') + chromiumFlags).trimmed();
    // Set only when some flags remain, so no empty variable is added.
    if (!flags.isEmpty())
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
    return environment;
}

void writeClientSettings(const QString &root, const QByteArray &moreLines)
{
    const QString folder = root + QStringLiteral("/xdg_config_home/rebato");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/settings.ini"));
    // Any earlier file is overwritten; if the open fails nothing is written. `moreLines` follows
    // the fixed keys inside the [General] group, so it must be whole Key=value lines with their
    // newlines.
    if (file.open(QIODevice::WriteOnly))
        file.write("[General]\nFirstRun=false\nCloseMode=1\nCloseQuestion=false\n" + moreLines);
}

bool startService(WatchedProcess &service, const QString &program, quint16 port,
                  const QString &dataDir)
{
    // The service runs with the caller's own environment, not a profile.
    service.start(program,
                  {QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"),
                   dataDir, QStringLiteral("--up-to-date")},
                  QProcessEnvironment::systemEnvironment());
    // Any line containing "listening", at any time (since 0), within 10 s counts; waitForLine
    // returns -1 sooner if the service exits.
    if (service.waitForLine(QStringLiteral("listening"), 0, 10000) >= 0)
        return true;
    say(QStringLiteral("the reference service did not start on port %1").arg(port));
    return false;
}

bool copyToClipboard(const QString &text)
{
    // The text reaches xclip as its standard input through a temporary file, which is removed when
    // `input` goes out of scope at the end of the call.
    QTemporaryFile input;
    if (!input.open())
        return false;
    input.write(text.toUtf8());
    // Flushed so the bytes are in the file before xclip opens it by name.
    input.flush();
    QProcess xclip;
    xclip.setStandardInputFile(input.fileName());
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // True only if xclip finishes within 5 s with exit code 0.
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // The output is read even after a timeout, so a slow or failed run yields whatever arrived,
    // often empty, which callers take as not found.
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString visibleWindow(const QString &titlePattern)
{
    // search lists one window id per line; only the first is kept, e.g. "41943045\n41943050" gives
    // "41943045".
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), titlePattern})
        .section(QLatin1Char('\n'), 0, 0);
}

namespace {

QRect windowGeometry(const QString &window)
{
    // With --shell, getwindowgeometry prints KEY=value lines; only X, Y, WIDTH and HEIGHT are used
    // and other lines are ignored.
    const QString shell =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect geometry;
    for (const QString &line : shell.split(QLatin1Char('\n'))) {
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            geometry.moveLeft(value);
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.moveTop(value);
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.setWidth(value);
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.setHeight(value);
    }
    return geometry;
}

void clickAt(QPoint at)
{
    // Moves the pointer and presses the left button in one xdotool call.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// A window that is settling (the main window drops its stay-on-top flag,
// and shows itself again, when another window becomes active) may miss the
// click: it is clicked again.
bool clickCloseButton(const QString &titlePattern)
{
    // Up to three clicks, each followed by up to 3 s (30 × 100 ms) of polling for the window to
    // disappear.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString window = visibleWindow(titlePattern);
        if (window.isEmpty())
            return attempt > 0;
        const QRect geometry = windowGeometry(window);
        // The button is taken to be 14 px in from the top-right corner: an 800×600 window at
        // (100,50) has right() 899 and is clicked at (885,64).
        clickAt(QPoint(geometry.right() - 14, geometry.top() + 14));
        for (int tries = 0; tries < 30; ++tries) {
            sleepMs(100);
            if (visibleWindow(titlePattern).isEmpty())
                return true;
        }
    }
    return false;
}

bool clickTrayIcon(qint64 pid)
{
    const QString windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(pid)});
    QRect smallest;
    for (const QString &window : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect geometry = windowGeometry(window);
        // Windows with empty geometry are skipped; the first other one sets `smallest` and only a
        // strictly smaller area replaces it, so among equal areas the first listed wins.
        if (!geometry.isEmpty()
            && (smallest.isNull()
                || geometry.width() * geometry.height() < smallest.width() * smallest.height()))
            smallest = geometry;
    }
    if (smallest.isNull())
        return false;
    // The smallest visible window of the process is taken as its tray icon and clicked at its
    // centre.
    clickAt(smallest.center());
    return true;
}

} // namespace BenchSupport
