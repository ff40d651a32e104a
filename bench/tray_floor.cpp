// The floor for a tray program that watches the clipboard: plain Qt
// Widgets, a tray icon with a menu, Qt's clipboard with a check of every
// copied text, and a window the size of the client's main window with some
// text. No web engine.
//   tray_floor
// Writes "window shown at <ms since the epoch>" to standard error once the
// window is on screen; a line "close" on standard input hides the window
// (to the tray, as the client does) and writes "window closed at <ms>".
// Ends when standard input closes.

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void mark(const char *what)
{
    std::fprintf(stderr, "%s at %lld\n", what, QDateTime::currentMSecsSinceEpoch());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    QPixmap icon(16, 16);
    icon.fill(QColor(255, 102, 0));
    QMenu menu;
    menu.addAction(QStringLiteral("打开主面板"));
    menu.addAction(QStringLiteral("退出"), &app, &QApplication::quit);
    QSystemTrayIcon tray{QIcon(icon)};
    tray.setContextMenu(&menu);
    tray.show();

    const QRegularExpression item(QStringLiteral("(taobao|tmall)\\.com/.*id=\\d+"));
    int recognised = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &app, [&] {
        recognised += item.match(QGuiApplication::clipboard()->text()).hasMatch();
    });

    QWidget window;
    window.resize(814, 514);
    auto *layout = new QVBoxLayout(&window);
    for (const char *text :
         {"折扣", "特卖", "商城", "个人中心", "帮助", "复制商品链接，购物拿返利"})
        layout->addWidget(new QLabel(QString::fromUtf8(text)));
    window.show();
    QTimer::singleShot(0, &window, [] { mark("window shown"); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            app.quit();
            return;
        }
        if (QByteArray(buffer, int(count)).contains("close")) {
            window.hide();
            mark("window closed");
        }
    });
    return app.exec();
}
