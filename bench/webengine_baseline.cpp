// The floor that Qt WebEngine itself sets for the client: five plain
// QWebEngineViews on the given pages, stacked in an 814 x 514 window with the
// first one shown, as the client's main window holds its five tabs.
//   webengine_baseline URL1 .. URL5
// Writes "window shown at <ms since the epoch>" and "tabs loaded at <ms>" to
// standard error once all five first documents have loaded. A line
// "popup URL" on standard input opens one more view, the size of the
// client's link popup, and writes "popup shown at <ms>". Ends when standard
// input closes.

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void mark(const char *what)
{
    std::fprintf(stderr, "%s at %lld\n", what, QDateTime::currentMSecsSinceEpoch());
    std::fflush(stderr);
}

class ShownMarker : public QObject
{
public:
    explicit ShownMarker(const char *what, QObject *parent)
        : QObject(parent)
        , m_what(what)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            mark(m_what);
        return false;
    }

private:
    const char *m_what;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList urls = app.arguments().mid(1);

    QStackedWidget window;
    window.resize(814, 514);
    window.installEventFilter(new ShownMarker("window shown", &window));
    int loading = int(urls.size());
    for (const QString &url : urls) {
        auto *view = new QWebEngineView;
        auto done = std::make_shared<bool>(false);
        QObject::connect(view, &QWebEngineView::loadFinished, view, [&loading, done](bool ok) {
            if (!ok || *done)
                return;
            *done = true;
            if (--loading == 0)
                mark("tabs loaded");
        });
        view->load(QUrl(url));
        window.addWidget(view);
    }
    window.show();

    std::unique_ptr<QWebEngineView> popup;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t size = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (size <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, size);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!command.startsWith("popup "))
                continue;
            popup = std::make_unique<QWebEngineView>();
            popup->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
            popup->resize(299, 210);
            popup->installEventFilter(new ShownMarker("popup shown", popup.get()));
            popup->load(QUrl(QString::fromUtf8(command.mid(6))));
            popup->show();
        }
    });
    const int exitCode = app.exec();
    popup.reset();
    return exitCode;
}
