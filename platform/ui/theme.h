#pragma once
// The application's look: the colour roles computed from the teal seed
// (theme_colors.h, generated), the type scale, the shape sizes, and the one
// palette and style sheet built from them.
//
//   ui::theme::install();                       // once, after QApplication exists
//   label->setFont(ui::theme::font(ui::theme::Type::TitleLarge));
//   ui::theme::setTextColor(label, ui::theme::kOnSurfaceVariant);
//   QColor veil = ui::theme::withAlpha(ui::theme::kOnSurface, 0.08);
//
// Pages never write a colour, a font size or a style sheet of their own:
// they take a role from here or use a widget of platform/ui. Colours that a
// page must show as given (a tile's accent, a brand colour) are passed to the
// widgets as values.

#include "ui/theme_colors.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QScrollArea;
class QWidget;

namespace ui::theme {

// Fixed colours of the application, beside the computed roles.
inline const QColor kDarkTeal{0x00, 0x4D, 0x40};      // selected navigation destination
inline const QColor kSnackDefault = kInverseSurface;  // snack bars without a kind
inline const QColor kSnackSuccess{0x2E, 0x7D, 0x32};
inline const QColor kSnackError{0xC6, 0x28, 0x28};
inline const QColor kSnackWarning{0xEF, 0x6C, 0x00};

// `c` with the opacity `alpha` (0..1), for state layers and disabled looks.
QColor withAlpha(const QColor& c, qreal alpha);
// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black
// on white), by their relative luminance.
qreal contrastRatio(const QColor& a, const QColor& b);

// Grey secondary text (notes, empty states, section headers): at least
// 4.5:1 on the background, the surface and the light containers.
inline const QColor kMutedText{0x6B, 0x6B, 0x6B};
// The veil behind dialogs and sheets.
QColor scrim();

// State-layer opacities.
inline constexpr qreal kHoverOpacity = 0.08;
inline constexpr qreal kPressedOpacity = 0.12;
inline constexpr qreal kDisabledContentOpacity = 0.38;
inline constexpr qreal kDisabledContainerOpacity = 0.12;

// Type scale (sizes in pixels).
enum class Type {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};
QFont font(Type type);
int pixelSize(Type type);
// Emphasis on a size of the scale, for the words a text sets apart: a bold
// heading inside a block, an italic note. Combine with |.
enum Emphasis { Regular = 0, Bold = 1, Italic = 2 };
QFont font(Type type, int emphasis);
// `f` made `factor` times as large in the unit it is sized in (the theme's
// fonts are sized in pixels; a point-sized font keeps points), at least 1.
QFont scaled(const QFont& f, qreal factor);

// Corner radii of the shape scale.
inline constexpr int kShapeExtraSmall = 4;   // text fields, snack bars
inline constexpr int kShapeSmall = 8;        // chips
inline constexpr int kShapeMedium = 12;      // cards
inline constexpr int kShapeLarge = 16;       // floating buttons, side sheets
inline constexpr int kShapeExtraLarge = 28;  // dialogs, bottom sheets

// Whether a focus change shows the focus ring: keyboard moves do, a click
// or the window's own activation do not.
inline bool keyboardFocus(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Whether the user's last input was a key (true until the first click): a
// focus that follows it without a reason of its own (a sheet focusing its
// first row as it opens) shows its ring only then.
bool lastInputWasKeyboard();

// Fixed sizes shared by the widgets.
inline constexpr int kFieldHeight = 48;  // the outlined box of a text field
inline constexpr int kButtonHeight = 40;
inline constexpr int kRailWidth = 96;  // the navigation rail, on every branch
inline constexpr int kFocusRingWidth = 2;

// The application font family (the installed sans-serif).
QString fontFamily();
QPalette palette();
QString styleSheet();
// The rules of a selector's open list, part of styleSheet(): padded rows of
// 40 px on the container colour, the chosen one tonal. A selector with a
// sheet of its own repeats them in it.
QString selectorListSheet();
// Sets the style, palette, font and style sheet of the running application.
// From then on the vertical bar of a QScrollArea (of any kind, with the bar
// as needed) stands over the right edge of its view, so that its content
// never moves when the bar shows.
void install();
// Keeps the bar of `area` beside its view, for an area that sizes its
// content to the bar itself (call before it is first shown).
void keepBarBeside(QScrollArea* area);

// Gives `w` the text colour `c` (through its palette: labels keep it).
void setTextColor(QWidget* w, const QColor& c);
// Font and colour in one call.
void setTextStyle(QWidget* w, Type type, const QColor& c = kOnSurface);
void setTextStyle(QWidget* w, Type type, const QColor& c, int emphasis);

}  // namespace ui::theme
