#pragma once

#include "Art.h"

#include <QFont>
#include <QImage>

class IconSource;
class QPainter;

// Draws one state of a picture.
class ArtPainter
{
public:
    ArtPainter(const IconSource &icons, const QString &fontFamily);

    // A transparent image of the picture's size; false in *ok when an icon
    // could not be drawn.
    // At `scale` times the picture's size (2 for high-density screens), drawn
    // from the same vectors and text, not scaled up.
    QImage paint(const Art &art, const Look &look, bool *ok, int scale = 1) const;

private:
    void paintBackground(QPainter &p, const Art &art, const Look &look) const;
    bool paintIcon(QPainter &p, const Art &art, const Look &look, const QRectF &box) const;
    void paintIndicator(QPainter &p, const Art &art, const Look &look, const QRectF &box) const;
    QFont labelFont(const Art &art) const;

    const IconSource &m_icons;
    QString m_family;
};
