// Every picture that the style sheet or the program names is in skin/.

#include "SkinStyleSheet.h"
#include "TestProfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

// Qt Test case that checks the skin pictures on disk against the style sheet, the program's source
// strings and each other, so a renamed or missing picture fails here rather than at run time.
class TestSkin : public QObject
{
    Q_OBJECT

public:
    // QTest runs initMain before it creates the application object, so TestProfile::setUp comes
    // before anything else in the test.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void styleSheetPicturesExist();
    void picturesNamedInTheCodeExist();
    void everyPictureAlsoAtTwiceItsSize();

private:
    const QString m_source = QStringLiteral(REBATO_SOURCE_DIR);
    const QString m_skin = QStringLiteral(REBATO_SOURCE_DIR "/skin");
};

void TestSkin::styleSheetPicturesExist()
{
    // As the program loads it: "$skin" becomes the skin folder.
    const QString sheet = loadSkinStyleSheet(m_source);
    QVERIFY(!sheet.isEmpty());
    QVERIFY(!sheet.contains(QLatin1String("$skin")));
    // Captures the path inside url(...), quoted or not, and trims it afterwards; e.g. url(
    // "/s/skin/a.png" ) yields /s/skin/a.png.
    static const QRegularExpression reference(QStringLiteral("url\\(\\s*\"?([^)\"]+)\"?\\s*\\)"));
    int count = 0;
    for (auto it = reference.globalMatch(sheet); it.hasNext(); ++count) {
        const QString path = it.next().captured(1).trimmed();
        // An absolute path under the skin folder shows that the placeholder was replaced with the
        // right folder, not merely removed.
        QVERIFY2(path.startsWith(m_skin + QLatin1Char('/')), qPrintable(path));
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    // Guards against a pattern that matches nothing, which would let the loop pass without
    // checking anything.
    QVERIFY(count > 20);
}

void TestSkin::picturesNamedInTheCodeExist()
{
    // Every picture name in a string of the program, other than the
    // compiled-in ":/res/" ones, is a skin file.
    static const QRegularExpression picture(
        QStringLiteral("\"(?:skin/)?([A-Za-z0-9_]+\\.(?:png|gif))\""));
    QStringList names;
    QDirIterator files(m_source + QStringLiteral("/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = picture.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (name != QLatin1String("rebato.png")) // the installed icon
                names << name;
        }
    }
    // Each missing file is reported once, however many sources name it.
    names.removeDuplicates();
    // Two names known to be used show that the scan actually reached the sources.
    QVERIFY(names.contains(QStringLiteral("wait.gif")));
    QVERIFY(names.contains(QStringLiteral("menu_icon1.png")));
    for (const QString &name : std::as_const(names))
        QVERIFY2(QFile::exists(m_skin + QLatin1Char('/') + name), qPrintable(name));
}

// High-density screens get "name@2x.png": for every still picture, at
// exactly twice its size.
void TestSkin::everyPictureAlsoAtTwiceItsSize()
{
    const QStringList pictures = QDir(m_skin).entryList({QStringLiteral("*.png")});
    QStringList wrong;
    int checked = 0;
    for (const QString &name : pictures) {
        if (name.endsWith(QLatin1String("@2x.png")))
            continue;
        const QString twice =
            QString(name).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        const QSize size = QImageReader(m_skin + QLatin1Char('/') + name).size();
        // QImageReader gives an invalid size for a missing file, and that never equals twice a
        // real size, so a missing 2x file is listed too; e.g. 16×16 needs 32×32.
        if (QImageReader(m_skin + QLatin1Char('/') + twice).size() != size * 2)
            wrong << twice;
        ++checked;
    }
    // A low count would mean the skin folder was not found.
    QVERIFY(checked > 100);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    // Nothing at 2× without its 1× picture.
    for (const QString &name : pictures.filter(QStringLiteral("@2x.png")))
        QVERIFY2(pictures.contains(QString(name).replace(QStringLiteral("@2x"), QString())),
                 qPrintable(name));
}

QTEST_GUILESS_MAIN(TestSkin)
#include "tst_skin.moc"
