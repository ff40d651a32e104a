#pragma once

#include <QColor>

// The skin's colours. skin.qss uses the same values; change both together.
namespace Palette {

// Orange accent, the colour of the title bars and the application icon.
inline const QColor accent{0xff, 0x6a, 0x1f};      // #ff6a1f
inline const QColor accentLight{0xff, 0x7f, 0x3f}; // #ff7f3f, hover
inline const QColor accentDark{0xe8, 0x5a, 0x10};  // #e85a10, pressed
inline const QColor accentFrame{0xe2, 0x59, 0x0f}; // #e2590f, window border
inline const QColor accentTint{0xff, 0xf3, 0xeb};  // #fff3eb, soft highlight
inline const QColor accentPale{0xff, 0xc9, 0xa8};  // #ffc9a8, disabled accent

// Neutrals.
inline const QColor white{0xff, 0xff, 0xff};
inline const QColor ink{0x33, 0x33, 0x33};        // #333333, text
inline const QColor inkSoft{0x66, 0x66, 0x66};    // #666666, secondary text
inline const QColor inkFaint{0x99, 0x99, 0x99};   // #999999, hints
inline const QColor inkOff{0xc2, 0xc2, 0xc2};     // #c2c2c2, disabled glyphs
inline const QColor line{0xd6, 0xd6, 0xd6};       // #d6d6d6, control borders
inline const QColor lineStrong{0xbf, 0xbf, 0xbf}; // #bfbfbf, indicator borders
inline const QColor lineOff{0xdd, 0xdd, 0xdd};    // #dddddd, disabled borders
inline const QColor surface{0xf7, 0xf7, 0xf7};    // #f7f7f7, button gradient end
inline const QColor surfaceOff{0xf2, 0xf2, 0xf2}; // #f2f2f2, disabled fill

// Semantic colours of the big message pictures.
inline const QColor warning{0xff, 0x9a, 0x1a}; // #ff9a1a
inline const QColor danger{0xf0, 0x4b, 0x23};  // #f04b23
inline const QColor dangerTint{0xfe, 0xee, 0xea};

// White over the orange title bar, for hover and pressed title buttons.
inline const QColor glassHover{255, 255, 255, 48};
inline const QColor glassPressed{0, 0, 0, 28};
inline const QColor glassLine{255, 255, 255, 150};
inline const QColor none{0, 0, 0, 0};

} // namespace Palette
