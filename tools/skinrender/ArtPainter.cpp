/*
 * Turns one Art and one of its Looks into an image. paint makes a transparent image, draws the
 * style's background shape, lays out icon and label by the Art's arrangement, then draws the icon
 * (an SVG from IconSource, or an indicator drawn here) and the label. Colours resolve from the
 * Art's overrides first, then the Look, then fallbacks. The only state is the icon source and font
 * family given at construction, and each paint call builds its own painter, so calls do not depend
 * on one another.
 */
#include "ArtPainter.h"

#include "IconSource.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtMath>

namespace {

// Invalid or fully transparent colours count as absent, so a Look can leave any part undrawn.
bool visible(const QColor &c)
{
    return c.isValid() && c.alpha() > 0;
}

// A rectangle whose chosen corners are rounded.
QPainterPath roundedPath(const QRectF &r, qreal radius, bool topLeft, bool topRight,
                         bool bottomRight, bool bottomLeft)
{
    // Each arc spans a square of side 2 * radius in the corner it rounds, and the path runs
    // clockwise from the top edge.
    const qreal d = 2 * radius;
    QPainterPath path;
    // The path starts past the top-left curve only when that corner is rounded, so the closing arc
    // meets the start.
    path.moveTo(r.left() + (topLeft ? radius : 0), r.top());
    if (topRight) {
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(r.right() - d, r.top(), d, d, 90, -90);
    } else {
        path.lineTo(r.topRight());
    }
    if (bottomRight) {
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(r.right() - d, r.bottom() - d, d, d, 0, -90);
    } else {
        path.lineTo(r.bottomRight());
    }
    if (bottomLeft) {
        path.lineTo(r.left() + radius, r.bottom());
        path.arcTo(r.left(), r.bottom() - d, d, d, 270, -90);
    } else {
        path.lineTo(r.bottomLeft());
    }
    if (topLeft) {
        path.lineTo(r.left(), r.top() + radius);
        path.arcTo(r.left(), r.top(), d, d, 180, -90);
    }
    path.closeSubpath();
    return path;
}

QBrush fillBrush(const Look &look, const QRectF &r)
{
    // A flat brush is used unless a visible bottom colour that differs from the top one asks for a
    // vertical gradient across r.
    if (!visible(look.fillBottom) || look.fillBottom == look.fillTop)
        return look.fillTop;
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, look.fillTop);
    gradient.setColorAt(1, look.fillBottom);
    return gradient;
}

} // namespace

ArtPainter::ArtPainter(const IconSource &icons, const QString &fontFamily)
    : m_icons(icons)
    , m_family(fontFamily)
{
}

// textPx is used when set. With 0 the size follows the picture's height: a 16 px application icon
// gets qRound(12.8) = 13 px and a 128 px one qRound(81.92) = 82 px.
QFont ArtPainter::labelFont(const Art &art) const
{
    QFont font(m_family);
    // Proportional labels (the application icon's glyph) fill more of the
    // small sizes, where every pixel of the strokes counts.
    const qreal share = art.size.height() <= 24 ? 0.8 : 0.64;
    const int px = art.textPx > 0 ? art.textPx : qRound(art.size.height() * share);
    font.setPixelSize(px);
    // Full hinting is used only at 24 px and below, where the proportional glyph is smallest.
    if (art.size.height() <= 24)
        font.setHintingPreference(QFont::PreferFullHinting);
    font.setBold(art.bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void ArtPainter::paintBackground(QPainter &p, const Art &art, const Look &look) const
{
    const Shape shape = art.effectiveShape();
    const bool filled = visible(look.fillTop);
    const bool outlined = visible(look.border);
    // There is nothing to draw without a shape, or with neither fill nor outline, as in a look
    // that sets only a glyph colour.
    if (shape == Shape::None || (!filled && !outlined))
        return;

    const Style &style = *art.style;
    // The shape's box is the picture minus the style's inset: 28×28 with 2 px on each side gives
    // 24×24.
    QRectF r = QRectF(QPointF(0, 0), QSizeF(art.size)).marginsRemoved(style.inset);
    // A 1 px outline sits on pixel centres, so that it stays sharp.
    const QRectF lineRect = r.adjusted(0.5, 0.5, -0.5, -0.5);
    qreal radius = style.radius;
    // Pill corners are half the inset height, so 22 px tall gives 11. AppSquare multiplies its
    // fraction by the shorter side, so 0.22 on 128 px gives 28.16.
    if (shape == Shape::Pill)
        radius = r.height() / 2;
    if (shape == Shape::AppSquare)
        radius = style.radius * qMin(r.width(), r.height());

    // Builds the effective shape for any rectangle, so fill and outline share one shape at
    // different sizes. Pill, Round and AppSquare take the default path with four rounded corners.
    auto pathFor = [&](const QRectF &rect) {
        switch (shape) {
        case Shape::Circle: {
            QPainterPath path;
            path.addEllipse(rect);
            return path;
        }
        case Shape::TabTop: return roundedPath(rect, radius, true, true, false, false);
        case Shape::SegFirst: return roundedPath(rect, radius, true, false, false, true);
        case Shape::SegMiddle: return roundedPath(rect, radius, false, false, false, false);
        case Shape::SegLast: return roundedPath(rect, radius, false, true, true, false);
        default: return roundedPath(rect, radius, true, true, true, true);
        }
    };

    if (filled) {
        // The fill reaches under the outline, so that no light seam shows.
        QRectF fillRect = outlined ? lineRect : r;
        // Joined middle and last buttons fill out to the inset edge on the left, where they meet
        // the button before them.
        if (shape == Shape::SegMiddle || shape == Shape::SegLast)
            fillRect.setLeft(r.left());
        p.fillPath(pathFor(fillRect), fillBrush(look, fillRect));
    }
    if (!outlined)
        return;
    p.setPen(QPen(look.border, 1));
    p.setBrush(Qt::NoBrush);
    if (shape == Shape::SegMiddle || shape == Shape::SegLast) {
        // Joined buttons: the left edge is the previous button's right edge.
        QRectF open = lineRect;
        // The left side moves one pixel outside r and the clip cuts it off, so only the top, right
        // and bottom lines show. The neighbour's right outline serves as the shared edge.
        open.setLeft(r.left() - 1);
        const QPainterPath closed = pathFor(open);
        p.save();
        p.setClipRect(QRectF(r.left(), r.top(), r.width(), r.height()));
        p.drawPath(closed);
        p.restore();
        return;
    }
    p.drawPath(pathFor(lineRect));
}

// box is the icon's square as laid out by paint.
void ArtPainter::paintIndicator(QPainter &p, const Art &art, const Look &look,
                                const QRectF &box) const
{
    if (art.icon == QLatin1String("draw/logo")) {
        // The application icon in reverse: a white square with an orange 返.
        const qreal radius = box.width() * 0.22;
        p.setPen(Qt::NoPen);
        p.setBrush(look.boxFill);
        p.drawRoundedRect(box, radius, radius);
        QFont font(m_family);
        font.setPixelSize(qRound(box.height() * 0.72));
        font.setBold(true);
        p.setFont(font);
        p.setPen(look.ink);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("返"));
        return;
    }
    // The box is inset by half a pixel so the 1 px border lands on pixel centres.
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(visible(look.boxBorder) ? QPen(look.boxBorder, 1) : QPen(Qt::NoPen));
    p.setBrush(visible(look.boxFill) ? QBrush(look.boxFill) : QBrush(Qt::NoBrush));
    // The Art's ink overrides the Look's. With neither visible only the empty box is drawn, as in
    // unchecked looks.
    const QColor mark = art.ink.isValid() ? art.ink : look.ink;
    if (art.icon == QLatin1String("draw/radio")) {
        p.drawEllipse(r);
        if (visible(mark)) {
            // The dot is half the box wide and centred: 8 px in a 16 px box.
            const qreal dot = box.width() * 0.5;
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawEllipse(QRectF(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot));
        }
        return;
    }
    p.drawRoundedRect(r, 3, 3);
    if (!visible(mark))
        return;
    // Stroke width and the three tick points scale with the box. In a 16 px box the width is 2 and
    // the tick runs through (4, 8.32), (6.88, 11.2) and (12.16, 5.12) from the box's top-left
    // corner.
    QPen pen(mark, box.width() / 8.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal s = box.width();
    const QPointF points[] = {
        box.topLeft() + QPointF(0.25 * s, 0.52 * s),
        box.topLeft() + QPointF(0.43 * s, 0.70 * s),
        box.topLeft() + QPointF(0.76 * s, 0.32 * s),
    };
    p.drawPolyline(points, 3);
}

// Returns false only when the SVG from IconSource does not load; drawn indicators always return
// true.
bool ArtPainter::paintIcon(QPainter &p, const Art &art, const Look &look, const QRectF &box) const
{
    if (art.icon.startsWith(QLatin1String("draw/"))) {
        paintIndicator(p, art, look, box);
        return true;
    }
    // Colours are tried in order: the Art's ink, the Look's ink, the brand colour for brand marks,
    // then black.
    QColor colour = art.ink.isValid() ? art.ink : look.ink;
    // Brand marks, from either set, take the brand's colour from the
    // Simple Icons data ("brand/qq", "outline/brand-taobao").
    if (!colour.isValid() && art.icon.startsWith(QLatin1String("brand/")))
        colour = m_icons.brandColour(art.icon.section(QLatin1Char('/'), 1));
    // For "outline/brand-NAME" the name after "/brand-" is looked up, so Tabler's brand glyphs
    // also take brand colours.
    if (!colour.isValid() && art.icon.contains(QLatin1String("/brand-")))
        colour = m_icons.brandColour(art.icon.section(QLatin1String("/brand-"), 1));
    if (!colour.isValid())
        colour = Qt::black;
    QSvgRenderer renderer(m_icons.svg(art.icon, colour, art.stroke));
    if (!renderer.isValid())
        return false;
    p.save();
    // The colour's alpha is applied as painter opacity while the SVG renders into box.
    p.setOpacity(colour.alphaF());
    renderer.render(&p, box);
    p.restore();
    return true;
}

// Every coordinate below is in picture units; the painter's scale maps them onto the larger image.
QImage ArtPainter::paint(const Art &art, const Look &look, bool *ok, int scale) const
{
    *ok = true;
    // A 28×28 picture at scale 2 gives a 56×56 image.
    QImage image(art.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // The background goes first so the icon and label paint over it.
    paintBackground(p, art, look);

    const QFont font = labelFont(art);
    const QFontMetricsF metrics(font);
    const bool hasIcon = !art.icon.isEmpty();
    const bool hasText = !art.text.isEmpty();
    // Missing parts measure zero, so the layouts centre whatever is present. The text height is
    // ascent plus descent, not the line spacing.
    const qreal iconSide = hasIcon ? art.iconPx : 0;
    const qreal textWidth = hasText ? metrics.horizontalAdvance(art.text) : 0;
    const qreal textHeight = hasText ? metrics.ascent() + metrics.descent() : 0;
    const qreal w = art.size.width();
    const qreal h = art.size.height();

    QPointF iconAt;
    QPointF textAt; // top-left of the text's line box
    switch (art.arrange) {
    case Arrange::Center:
        // Icon positions are floored to whole pixels, so a 16 px icon in 28 px sits at 6. Labels
        // are rounded later, at the baseline.
        iconAt = QPointF(qFloor((w - iconSide) / 2), qFloor((h - iconSide) / 2));
        textAt = QPointF((w - textWidth) / 2, (h - textHeight) / 2);
        break;
    case Arrange::Row:
    case Arrange::RowLeft: {
        const qreal gap = hasIcon && hasText ? art.gap : 0;
        const qreal total = iconSide + gap + textWidth;
        // Row centres icon, gap and label as one run. RowLeft starts at padding: title_logo puts
        // its 18 px logo at x 8 and its label at 8 + 18 + 6 = 32.
        const qreal left = art.arrange == Arrange::Row ? qFloor((w - total) / 2) : art.padding;
        iconAt = QPointF(left, qFloor((h - iconSide) / 2));
        textAt = QPointF(left + iconSide + gap, (h - textHeight) / 2);
        break;
    }
    case Arrange::Column: {
        const qreal gap = hasIcon && hasText ? art.gap : 0;
        const qreal total = iconSide + gap + textHeight;
        // The gap counts only when both parts exist. A 75 px tab with a 30 px icon and a 5 px gap
        // centres 35 px plus the text height.
        const qreal top = qFloor((h - total) / 2);
        iconAt = QPointF(qFloor((w - iconSide) / 2), top);
        textAt = QPointF((w - textWidth) / 2, top + iconSide + gap);
        break;
    }
    }

    // Only the icon decides *ok; a label is drawn either way.
    if (hasIcon)
        *ok = paintIcon(p, art, look, QRectF(iconAt, QSizeF(iconSide, iconSide)));
    if (hasText) {
        // The label colour is the Art's text2, then the Look's text, then the same ink order used
        // for the icon, without the brand or black fallbacks.
        QColor colour = art.text2.isValid() ? art.text2 : look.text;
        if (!colour.isValid())
            colour = art.ink.isValid() ? art.ink : look.ink;
        // Whole-pixel baselines keep the strokes of the glyphs sharp.
        const QPointF baseline(qRound(textAt.x()), qRound(textAt.y() + metrics.ascent()));
        // Only proportional labels taller than 24 px take this path. Smaller ones are drawn
        // directly with the bold font.
        if (art.textPx == 0 && art.size.height() > 24) {
            // The application icon's glyph at large sizes: the font has no
            // bold face, so the outline is widened with a stroke instead.
            QFont regular = font;
            regular.setBold(false);
            QPainterPath glyph;
            glyph.addText(baseline, regular, art.text);
            // The pen is 4.5% of the pixel size, about 3.7 px at 82 px. Round caps and joins keep
            // the widened glyph's corners smooth.
            p.setPen(QPen(colour, regular.pixelSize() * 0.045, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.setBrush(colour);
            p.drawPath(glyph);
        } else {
            p.setFont(font);
            p.setPen(colour);
            p.drawText(baseline, art.text);
        }
    }
    // Painting ends before the image is returned, so no painter still refers to it.
    p.end();
    return image;
}
