// Start-up and memory of the client's first browser view: the time from
// process start to the first document loaded in a WebAxWidget, and the
// proportional set size of the process and its WebEngine helpers then.
//   first_view [runs]   (Xvfb or the offscreen platform)

#include "ProcessTree.h"
#include "WebAxWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// `launchedAtMs`: when the parent started this process (ms since the epoch).
int runOnce(qint64 launchedAtMs)
{
    QElapsedTimer started;
    started.start();
    WebAxWidget view;
    view.resize(812, 370);
    view.show();
    qint64 loadedMs = -1, sinceLaunchMs = -1;
    QObject::connect(&view, &WebAxWidget::DocumentComplete, [&] {
        loadedMs = started.elapsed();
        sinceLaunchMs = QDateTime::currentMSecsSinceEpoch() - launchedAtMs;
        // Let the helpers settle before reading their memory.
        QTimer::singleShot(1000, qApp, &QCoreApplication::quit);
    });
    view.dynamicCall("Navigate(const QString&)",
                     QStringLiteral("data:text/html,<p>%E7%91%9E%E8%BF%94%E5%AE%9D</p>"));
    qApp->exec();
    const qint64 pssKb = ProcessTree::pssKb(QCoreApplication::applicationPid());
    std::printf("first document: %lld ms after the process started, %lld ms after the view was "
                "created; process tree PSS %lld KiB\n",
                sinceLaunchMs, loadedMs, pssKb);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Each measured run is a fresh process with a fresh profile.
    if (qEnvironmentVariableIsSet("FIRST_VIEW_CHILD")) {
        QApplication app(argc, argv);
        return runOnce(qEnvironmentVariable("FIRST_VIEW_CHILD").toLongLong());
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir profile;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIRST_VIEW_CHILD"),
                           QString::number(QDateTime::currentMSecsSinceEpoch()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), profile.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        child.waitForFinished(60000);
    }
    return 0;
}
