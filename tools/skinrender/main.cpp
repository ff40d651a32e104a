// skinrender: draws every picture of artTable() into skin/ and res/, and
// writes skin/NOTICE.
//
//   skinrender --tabler DIR --simple-icons DIR --skin DIR --res DIR
//
// DIR of --tabler and --simple-icons are the installed npm packages
// (node_modules/@tabler/icons, node_modules/simple-icons).

#include "ArtPainter.h"
#include "ArtTable.h"
#include "IconSource.h"
#include "NoticeWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The font must be installed (checked before any drawing), and the same family goes to both the
// painter and the NOTICE.
const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// Creates the file's parent folder first, so an empty or missing skin or res folder doesn't make
// the write fail; returns false only when the PNG cannot be written.
bool savePng(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "png");
    writer.setQuality(0); // PNG: 0 is the strongest compression
    return writer.write(image);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the rebato skin's pictures."));
    parser.addHelpOption();
    const QCommandLineOption tablerOption(QStringLiteral("tabler"),
                                          QStringLiteral("Installed @tabler/icons package."),
                                          QStringLiteral("dir"));
    const QCommandLineOption simpleOption(QStringLiteral("simple-icons"),
                                          QStringLiteral("Installed simple-icons package."),
                                          QStringLiteral("dir"));
    const QCommandLineOption skinOption(QStringLiteral("skin"), QStringLiteral("Skin folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption resOption(QStringLiteral("res"),
                                       QStringLiteral("Folder of the compiled-in images."),
                                       QStringLiteral("dir"));
    parser.addOptions({tablerOption, simpleOption, skinOption, resOption});
    // process() handles --help and unknown options itself and ends the program there, so the
    // checks below only see a parsed command line.
    parser.process(app);
    // All four folders are required; a missing one is a usage error with exit code 2, while every
    // later failure returns 1.
    for (const QCommandLineOption &option : {tablerOption, simpleOption, skinOption, resOption}) {
        if (!parser.isSet(option)) {
            err << "skinrender: --" << option.names().first() << " is required\n";
            return 2;
        }
    }

    // Stops before drawing anything, so Qt never substitutes another font and the pictures never
    // come out with the wrong text.
    if (!QFontDatabase::families().contains(kFontFamily)) {
        err << "skinrender: the font \"" << kFontFamily
            << "\" is not installed (Debian: fonts-wqy-microhei)\n";
        return 1;
    }

    // Both icon packages are checked up front, so a wrong folder gives one message instead of a
    // "no icon" line for every picture.
    const IconSource icons(parser.value(tablerOption), parser.value(simpleOption));
    QString error;
    if (!icons.isValid(&error)) {
        err << "skinrender: " << error << "\n";
        return 1;
    }

    const QString skinDir = parser.value(skinOption);
    const QString resDir = parser.value(resOption);
    const ArtPainter painter(icons, kFontFamily);
    const QList<Art> &table = artTable();
    int written = 0;
    bool failed = false;
    // Each pair of look and scale gives one file; a skin picture with two looks therefore writes
    // four files.
    for (const Art &art : table) {
        const QString folder = art.folder == Folder::Res ? resDir : skinDir;
        // The skin's pictures also at 2× ("name@2x.png"), which Qt picks on
        // high-density screens; the application icons have sizes of their own.
        const QList<int> scales = art.folder == Folder::Res ? QList<int>{1} : QList<int>{1, 2};
        for (const Look &l : art.style->looks) {
            for (int scale : scales) {
                bool ok = false;
                // The painter sets ok to false when the art's icon cannot be found.
                const QImage image = painter.paint(art, l, &ok, scale);
                QString path = folder + QLatin1Char('/') + art.fileName(l);
                if (scale > 1)
                    path.replace(QRegularExpression(QStringLiteral("\\.png$")),
                                 QStringLiteral("@%1x.png").arg(scale));
                // A failed picture is reported and skipped, so one run lists every problem; the
                // exit status is set at the end.
                if (!ok) {
                    err << "skinrender: no icon " << art.icon << " for " << path << "\n";
                    failed = true;
                    continue;
                }
                if (!savePng(image, path)) {
                    err << "skinrender: cannot write " << path << "\n";
                    failed = true;
                    continue;
                }
                ++written;
            }
        }
    }

    // NOTICE is written even when some pictures failed, and a failure here also makes the exit
    // status 1.
    if (!writeNotice(skinDir + QStringLiteral("/NOTICE"), table, icons, kFontFamily)) {
        err << "skinrender: cannot write " << skinDir << "/NOTICE\n";
        failed = true;
    }
    // The count covers only the files actually saved, next to the icon packages' names and
    // versions.
    QTextStream(stdout) << "skinrender: " << written << " pictures from " << icons.tabler().name
                        << " " << icons.tabler().version << " and " << icons.simpleIcons().name
                        << " " << icons.simpleIcons().version << "\n";
    return failed ? 1 : 0;
}
