#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QSize>
#include <QString>

// The model of the skin's pictures. A picture (Art) has a size, a style and
// its content: an icon, a label, or both. The style gives the background
// shape and one Look per state; every Look becomes one PNG file, named by
// the picture's stem and the Look's suffix ("nav_back_hover.png").

enum class Shape
{
    None,   // transparent; no background
    Round,  // rounded rectangle
    Pill,   // rounded rectangle with half-height corners
    TabTop, // rounded top corners, open at the bottom
    Circle,
    SegFirst,  // first button of a joined row: rounded left corners
    SegMiddle, // middle button: shares its left edge with the one before
    SegLast,   // last button: rounded right corners
    AppSquare, // the application icon's rounded square (radius scales with size)
};

enum class Arrange
{
    Center,  // icon or label alone, centred
    Row,     // icon, then label, centred as a group
    RowLeft, // icon, then label, from the left edge
    Column,  // icon above label, centred as a group
};

enum class Folder
{
    Skin, // skin/, beside the program
    Res,  // res/, compiled in or installed with the desktop entry
};

// One state of a style. Invalid colours draw nothing.
struct Look
{
    QString suffix;
    QColor fillTop;    // background, top of a vertical gradient
    QColor fillBottom; // background, bottom (invalid: flat fillTop)
    QColor border;     // background outline, 1 px
    QColor ink;        // icon, check mark, radio dot
    QColor text;       // label (invalid: ink)
    QColor boxFill;    // check box / radio button indicator
    QColor boxBorder;

    Look &fill(const QColor &top, const QColor &bottom = QColor())
    {
        fillTop = top;
        fillBottom = bottom;
        return *this;
    }
    Look &outline(const QColor &c)
    {
        border = c;
        return *this;
    }
    Look &glyph(const QColor &c)
    {
        ink = c;
        return *this;
    }
    Look &label(const QColor &c)
    {
        text = c;
        return *this;
    }
    Look &box(const QColor &f, const QColor &b)
    {
        boxFill = f;
        boxBorder = b;
        return *this;
    }
};

inline Look look(const QString &suffix)
{
    return Look{suffix, {}, {}, {}, {}, {}, {}, {}};
}

struct Style
{
    Shape shape = Shape::None;
    qreal radius = 0; // px; for AppSquare a fraction of the side
    QMarginsF inset;  // space between the picture's edge and the shape
    QList<Look> looks;
};

// One picture and its states. Icon references:
//   "outline/NAME", "filled/NAME"  a Tabler icon (stroke or fill recoloured)
//   "brand/NAME"                   a Simple Icons brand mark
//   "draw/check", "draw/radio"     an indicator drawn here
//   "draw/logo"                    the application icon in reverse (white, orange 返)
struct Art
{
    QString stem; // file name without ".png"; may hold a sub-folder
    Folder folder = Folder::Skin;
    QSize size;
    const Style *style = nullptr;
    Shape shape = Shape::None; // overrides the style's shape when not None
    QString icon;
    int iconPx = 0;
    qreal stroke = 2; // stroke width of outline icons, in the icon's 24-unit grid
    QString text;
    int textPx = 12; // 0: proportional to the picture's height
    bool bold = false;
    int gap = 4;     // between icon and label
    int padding = 0; // left padding for RowLeft
    Arrange arrange = Arrange::Center;
    QColor ink;   // overrides every look's ink (brand colours, pictures)
    QColor text2; // overrides every look's text colour
    QString use;  // where the client shows it (written to NOTICE)

    Art(const QString &stem_, int w, int h, const Style &style_)
        : stem(stem_)
        , size(w, h)
        , style(&style_)
    {
    }

    Art &in(Folder f)
    {
        folder = f;
        return *this;
    }
    Art &as(Shape s)
    {
        shape = s;
        return *this;
    }
    Art &withIcon(const QString &ref, int px, qreal strokeWidth = 2)
    {
        icon = ref;
        iconPx = px;
        stroke = strokeWidth;
        return *this;
    }
    Art &withText(const QString &t, int px = 12, bool isBold = false)
    {
        text = t;
        textPx = px;
        bold = isBold;
        return *this;
    }
    Art &arranged(Arrange a, int gapPx = 4, int paddingPx = 0)
    {
        arrange = a;
        gap = gapPx;
        padding = paddingPx;
        return *this;
    }
    Art &colours(const QColor &glyph, const QColor &label = QColor())
    {
        ink = glyph;
        text2 = label;
        return *this;
    }
    Art &usedFor(const QString &where)
    {
        use = where;
        return *this;
    }

    Shape effectiveShape() const { return shape != Shape::None ? shape : style->shape; }
    QString fileName(const Look &l) const { return stem + l.suffix + QStringLiteral(".png"); }
};
