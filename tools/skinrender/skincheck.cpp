// skincheck: checks skin.qss against the skin folder, then renders stand-ins
// of the client's windows with it, for a look at the whole skin.
//
//   skincheck --skin DIR [--preview DIR]
//
// Fails when the sheet does not parse, refers to a missing picture, or a
// picture that the client loads by name is missing.

#include "MockWindows.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHoverEvent>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

// Pictures that the client loads itself, by file name.
const char *const kNamedByCode[] = {
    "menu_icon1.png",   "menu_icon2.png",   "menu_icon3.png",
    "menu_icon4.png",   "menu_setting.png", "menu_checkforupdate.png",
    "menu_help.png",    "menu_web.png",     "menu_about.png",
    "welcomeLabel.png", "saveLabel.png",    "sysmessagebox_warningFile.png",
    "messageIcon.png",  "error.png",        "wait.gif",
};

QStringList g_sheetWarnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_sheetWarnings << message;
}

// Every picture of the skin at twice its size, on the background it is
// meant for (orange for the title bar and the tab strip, white otherwise).
QImage contactSheet(const QString &skinDir, const QStringList &names)
{
    const int scale = 2;
    const int cellW = 190;
    const int columns = 6;
    QList<QImage> images;
    QList<int> rowTop{0};
    int rowHeight = 0;
    for (int i = 0; i < names.size(); ++i) {
        images << QImage(skinDir + QLatin1Char('/') + names.at(i));
        rowHeight = qMax(rowHeight, images.last().height() * scale + 22);
        if (i % columns == columns - 1 || i == names.size() - 1) {
            rowTop << rowTop.last() + rowHeight;
            rowHeight = 0;
        }
    }
    QImage sheet(cellW * columns, rowTop.last(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xee, 0xee, 0xee));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (int i = 0; i < images.size(); ++i) {
        const int row = i / columns;
        const QRect cell((i % columns) * cellW, rowTop.at(row), cellW,
                         rowTop.at(row + 1) - rowTop.at(row));
        const QString &name = names.at(i);
        const bool onOrange =
            (name.startsWith(QLatin1String("title_")) || name.startsWith(QLatin1String("welcome"))
             || (name.startsWith(QLatin1String("tab_"))
                 && !name.contains(QLatin1String("selected"))));
        p.fillRect(cell.adjusted(2, 2, -2, -2), onOrange ? QColor(0xff, 0x6a, 0x1f) : Qt::white);
        const QImage &img = images.at(i);
        const QSize size = img.size() * scale;
        const QRect target(cell.left() + (cellW - size.width()) / 2, cell.top() + 4, size.width(),
                           size.height());
        p.drawImage(target, img);
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(4, 0, -4, -4), Qt::AlignBottom | Qt::AlignHCenter, name);
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption skinOption(QStringLiteral("skin"), QStringLiteral("Skin folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption previewOption(QStringLiteral("preview"),
                                           QStringLiteral("Where to write the sample windows."),
                                           QStringLiteral("dir"));
    parser.addOptions({skinOption, previewOption});
    parser.process(app);
    if (!parser.isSet(skinOption)) {
        err << "skincheck: --skin is required\n";
        return 2;
    }
    const QString skinDir = QFileInfo(parser.value(skinOption)).absoluteFilePath();

    // The sheet is prepared the way the client prepares it.
    QFile file(skinDir + QStringLiteral("/skin.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "skincheck: cannot read " << file.fileName() << "\n";
        return 1;
    }
    const QString raw = QString::fromUtf8(file.readAll());
    QString sheet = raw;
    sheet.replace(QStringLiteral("$skin"), skinDir, Qt::CaseSensitive);

    int problems = 0;
    QSet<QString> referenced;
    static const QRegularExpression reference(QStringLiteral(R"(\$skin/([^)\s"';]+))"));
    for (auto it = reference.globalMatch(raw); it.hasNext();) {
        const QString name = it.next().captured(1);
        referenced.insert(name);
    }
    for (const QString &name : referenced) {
        if (!QFileInfo::exists(skinDir + QLatin1Char('/') + name)) {
            err << "skincheck: skin.qss refers to a missing picture: " << name << "\n";
            ++problems;
        }
    }
    for (const char *name : kNamedByCode) {
        if (!QFileInfo::exists(skinDir + QLatin1Char('/') + QLatin1String(name))) {
            err << "skincheck: the client loads a missing picture: " << name << "\n";
            ++problems;
        }
    }
    // Pictures that nothing names are worth a note, not a failure.
    QSet<QString> known = referenced;
    for (const char *name : kNamedByCode)
        known.insert(QLatin1String(name));
    const QStringList pictures =
        QDir(skinDir).entryList({QStringLiteral("*.png"), QStringLiteral("*.gif")});
    static const QRegularExpression atTwo(QStringLiteral("@2x\\.png$"));
    for (const QString &name : pictures) {
        const bool sharp = name.contains(atTwo);
        const QString base = sharp ? QString(name).replace(atTwo, QStringLiteral(".png")) : name;
        if (!known.contains(base))
            out << "skincheck: note: " << name << " is not named by skin.qss or the client\n";
        // Every still picture also at 2×, at exactly twice its size, for
        // high-density screens (an animation stays as it is).
        if (sharp || !name.endsWith(QLatin1String(".png")))
            continue;
        const QString twice =
            QString(name).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        const QSize size = QImageReader(skinDir + QLatin1Char('/') + name).size();
        const QSize sharpSize = QImageReader(skinDir + QLatin1Char('/') + twice).size();
        if (sharpSize != size * 2) {
            err << "skincheck: " << twice << " is missing or not twice the size of " << name
                << "\n";
            ++problems;
        }
    }

    qInstallMessageHandler(collectWarnings);
    app.setStyleSheet(sheet);
    const QList<Mock> mocks = buildMocks(skinDir);

    const QString previewDir = parser.value(previewOption);
    if (!previewDir.isEmpty())
        QDir().mkpath(previewDir);
    for (const Mock &mock : mocks) {
        mock.widget->show();
        if (auto *menu = qobject_cast<QMenu *>(mock.widget))
            menu->adjustSize();
    }
    // Let the windows lay out and polish before they are grabbed.
    QTimer::singleShot(200, &app, &QApplication::quit);
    app.exec();
    // Hover looks: the widgets that a mock marks are drawn as under the mouse.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->property("mockHover").toBool()) {
            // Near the left end: check boxes only count their indicator and label.
            const QPointF centre(qMin(10, widget->width() / 2), widget->height() / 2);
            QEnterEvent enter(centre, widget->mapTo(widget->window(), centre),
                              widget->mapToGlobal(centre));
            QApplication::sendEvent(widget, &enter);
            widget->setAttribute(Qt::WA_UnderMouse);
            for (QEvent::Type type : {QEvent::HoverEnter, QEvent::HoverMove}) {
                QHoverEvent hover(type, centre, widget->mapToGlobal(centre), QPointF(-1, -1));
                QApplication::sendEvent(widget, &hover);
            }
            // Push buttons take their hover state from mouse moves.
            QMouseEvent move(QEvent::MouseMove, centre, widget->mapTo(widget->window(), centre),
                             widget->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
        }
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            if (auto *action = menu->property("mockActiveAction").value<QAction *>())
                menu->setActiveAction(action);
        }
    }
    for (const Mock &mock : mocks) {
        if (!previewDir.isEmpty())
            mock.widget->grab().save(previewDir + QLatin1Char('/') + mock.name
                                     + QStringLiteral(".png"));
    }
    qInstallMessageHandler(nullptr);
    if (!previewDir.isEmpty()) {
        const QStringList pngs = pictures.filter(QStringLiteral(".png"));
        const int perSheet = 30;
        for (int first = 0, page = 1; first < pngs.size(); first += perSheet, ++page)
            contactSheet(skinDir, pngs.mid(first, perSheet))
                .save(previewDir + QStringLiteral("/pictures-%1.png").arg(page));
    }

    // The offscreen platform warns about window features it lacks; only
    // the style sheet's own complaints count.
    for (const QString &warning : g_sheetWarnings) {
        if (warning.contains(QLatin1String("sheet"), Qt::CaseInsensitive)
            || warning.contains(QLatin1String("parse"), Qt::CaseInsensitive)) {
            err << "skincheck: Qt warned: " << warning << "\n";
            ++problems;
        }
    }
    out << "skincheck: " << referenced.size() << " pictures referenced by skin.qss, "
        << mocks.size() << " sample windows";
    if (!previewDir.isEmpty())
        out << " in " << previewDir;
    out << "\n";
    if (problems) {
        err << "skincheck: " << problems << " problem(s)\n";
        return 1;
    }
    return 0;
}
