#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// The installed icon packages. Reads an icon's SVG text, recoloured and with
// the stroke width wanted, and tells where an icon comes from.
class IconSource
{
public:
    struct Package
    {
        QString name;    // npm package name
        QString version; // from its package.json
        QString licence; // SPDX identifier from its package.json
        QString licenceText;
        QString folder;
    };

    IconSource(const QString &tablerFolder, const QString &simpleIconsFolder);

    // False, with a message, when a package is missing or unreadable.
    bool isValid(QString *error) const;

    // SVG text of a reference ("outline/NAME", "filled/NAME", "brand/NAME"),
    // drawn in the given colour. Empty when the icon does not exist.
    QByteArray svg(const QString &ref, const QColor &colour, qreal stroke) const;

    // The package an icon reference comes from, or nullptr for drawn ones.
    const Package *packageOf(const QString &ref) const;
    // The icon's file inside its package ("icons/outline/settings.svg").
    static QString pathInPackage(const QString &ref);

    const Package &tabler() const { return m_tabler; }
    const Package &simpleIcons() const { return m_simple; }

    // Brand colour that the Simple Icons data gives for a slug.
    QColor brandColour(const QString &slug) const;
    QString brandTitle(const QString &slug) const;

private:
    static Package readPackage(const QString &folder);

    Package m_tabler;
    Package m_simple;
};
