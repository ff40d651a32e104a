/*
 * Reads two installed icon packages from disk and hands out their SVG text, recoloured for
 * rendering. The constructor loads each package's package.json and licence file into a Package,
 * and isValid reports a package whose name or version came back empty. A reference's prefix picks
 * the package through packageOf and its file through pathInPackage, and svg joins them with the
 * package folder before patching colour and stroke. Brand colours and titles come from the Simple
 * Icons data file, searched by slug.
 */
#include "IconSource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Returns an empty array both when the file cannot be opened and when it is empty, so callers
// treat empty as missing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Returns an empty object when no entry has the slug.
QJsonObject brandEntry(const QString &folder, const QString &slug)
{
    // The data file is a plain array in current releases; older ones wrapped
    // it in {"icons": [...]}.
    static QJsonArray entries;
    // The static array is filled on the first call that finds it empty, and after that the folder
    // argument no longer matters. If the file is missing or is not JSON, the array stays empty and
    // the next call reads the file again.
    if (entries.isEmpty()) {
        const QJsonDocument doc =
            QJsonDocument::fromJson(readAll(folder + QStringLiteral("/data/simple-icons.json")));
        entries =
            doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("icons")).toArray();
    }
    // A linear search where the first entry with a matching slug wins.
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("slug")).toString() == slug)
            return entry;
    }
    return {};
}

} // namespace

// Both packages are read here and nothing fails. A missing folder only leaves empty fields, which
// isValid reports.
IconSource::IconSource(const QString &tablerFolder, const QString &simpleIconsFolder)
    : m_tabler(readPackage(tablerFolder))
    , m_simple(readPackage(simpleIconsFolder))
{
}

IconSource::Package IconSource::readPackage(const QString &folder)
{
    Package package;
    package.folder = folder;
    const QJsonObject json =
        QJsonDocument::fromJson(readAll(folder + QStringLiteral("/package.json"))).object();
    package.name = json.value(QStringLiteral("name")).toString();
    package.version = json.value(QStringLiteral("version")).toString();
    package.licence = json.value(QStringLiteral("license")).toString();
    // The licence files are tried in this order and the first one that reads non-empty wins. With
    // none, licenceText stays empty.
    for (const char *name : {"LICENSE", "LICENSE.md", "LICENSE.txt"}) {
        const QByteArray text = readAll(folder + QLatin1Char('/') + QLatin1String(name));
        if (!text.isEmpty()) {
            package.licenceText = QString::fromUtf8(text);
            break;
        }
    }
    return package;
}

// error must point to a string. It is written only on failure, and the tabler package is checked
// first.
bool IconSource::isValid(QString *error) const
{
    for (const Package *package : {&m_tabler, &m_simple}) {
        if (package->name.isEmpty() || package->version.isEmpty()) {
            *error = QStringLiteral("no package.json in %1").arg(package->folder);
            return false;
        }
    }
    return true;
}

QString IconSource::pathInPackage(const QString &ref)
{
    // section splits at the first slash only. "outline/arrow-left" gives kind "outline" and name
    // "arrow-left", while a ref with no slash gives the whole ref as kind and an empty name.
    const QString kind = ref.section(QLatin1Char('/'), 0, 0);
    const QString name = ref.section(QLatin1Char('/'), 1);
    // "filled/star" becomes "icons/filled/star.svg". Brand refs drop the kind, so "brand/NAME"
    // becomes "icons/NAME.svg", and any other kind gives an empty path.
    if (kind == QLatin1String("outline") || kind == QLatin1String("filled"))
        return QStringLiteral("icons/%1/%2.svg").arg(kind, name);
    if (kind == QLatin1String("brand"))
        return QStringLiteral("icons/%1.svg").arg(name);
    return {};
}

const IconSource::Package *IconSource::packageOf(const QString &ref) const
{
    // These prefixes imply the kinds that pathInPackage accepts, so a non-null package always
    // comes with a path to try.
    if (ref.startsWith(QLatin1String("outline/")) || ref.startsWith(QLatin1String("filled/")))
        return &m_tabler;
    if (ref.startsWith(QLatin1String("brand/")))
        return &m_simple;
    return nullptr;
}

QByteArray IconSource::svg(const QString &ref, const QColor &colour, qreal stroke) const
{
    const Package *package = packageOf(ref);
    if (!package)
        return {};
    QByteArray text = readAll(package->folder + QLatin1Char('/') + pathInPackage(ref));
    if (text.isEmpty())
        return {};
    // HexRgb gives "#rrggbb"; for example, QColor(255, 128, 0) becomes "#ff8000".
    const QByteArray rgb = colour.name(QColor::HexRgb).toLatin1();
    // The package is told apart by its address, compared with the member.
    if (package == &m_tabler) {
        // Tabler icons draw in currentColor, outlines with a 2-unit stroke.
        text.replace("currentColor", rgb);
        // Only the exact text stroke-width="2" is replaced. A stroke of 1.5 writes
        // stroke-width="1.5".
        text.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(stroke) + '"');
    } else {
        // Simple Icons paths carry no fill of their own.
        text.replace("<svg ", "<svg fill=\"" + rgb + "\" ");
    }
    return text;
}

QColor IconSource::brandColour(const QString &slug) const
{
    const QString hex = brandEntry(m_simple.folder, slug).value(QStringLiteral("hex")).toString();
    // An empty hex, as for an unknown slug, yields an invalid QColor. Otherwise "ff8000" becomes
    // QColor("#ff8000").
    return hex.isEmpty() ? QColor() : QColor(QLatin1Char('#') + hex);
}

QString IconSource::brandTitle(const QString &slug) const
{
    // Empty when the slug is not in the data.
    return brandEntry(m_simple.folder, slug).value(QStringLiteral("title")).toString();
}
