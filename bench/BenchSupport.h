#pragma once

#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QString>

class WatchedProcess;

// What the client benchmarks share: waiting, reporting, a fresh profile and
// the X clipboard.
namespace BenchSupport {

// Adds an option to the parser: a flag without `value`, else an option with
// a value named `value` and the default `fallback`.
QCommandLineOption addOption(QCommandLineParser &parser, const char *name, const char *description,
                             const char *value = nullptr, const char *fallback = nullptr);

// Runs the event loop for this long.
void sleepMs(int ms);

// A line on standard error, at once.
void say(const QString &line);

double mib(qint64 kib);

// The environment of a program run in a fresh user profile under `root`:
// every folder the programs write to lies inside it; the client reaches the
// service at `serviceHost` and writes its timing marks. `chromiumFlags` are
// added to QTWEBENGINE_CHROMIUM_FLAGS.
QProcessEnvironment profileEnvironment(const QString &root, const QString &serviceHost,
                                       const QString &chromiumFlags = QString());

// The client's settings in that profile: no first-start report, closing
// goes to the tray without a question, and `moreLines` ("Key=value\n").
void writeClientSettings(const QString &root, const QByteArray &moreLines = QByteArray());

// Starts the reference service on 127.0.0.1:port, keeping its accounts in
// `dataDir`, and waits until it listens; false (and a line saying so) when
// it does not.
bool startService(WatchedProcess &service, const QString &program, quint16 port,
                  const QString &dataDir);

// Runs xdotool with the arguments; its output, trimmed.
QString xdotool(const QStringList &arguments);

// The first visible window whose title matches the pattern, or empty.
QString visibleWindow(const QString &titlePattern);

// A click on the close button at the right end of a frameless window's
// title bar; true once the window is no longer visible.
bool clickCloseButton(const QString &titlePattern);

// A click on the tray icon of the program with this process id (the
// smallest visible window it owns); false when it has none.
bool clickTrayIcon(qint64 pid);

// Puts the text on the X clipboard with xclip, which stays behind as the
// clipboard's owner until the next copy replaces it.
bool copyToClipboard(const QString &text);

} // namespace BenchSupport
