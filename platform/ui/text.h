#pragma once
// One rule for "&" in texts: every text given to a platform/ui widget is
// plain, and an "&" in it is shown as "&". Qt's buttons, tabs and menu
// entries read "&" as the mark of a mnemonic (and "&&" as one "&"); the
// widgets here that sit on them store the text escaped and paint it plain.

#include <QString>
#include <QStringList>

class QEvent;
class QFont;
class QWidget;

namespace ui {

// "Volume & Material" -> "Volume && Material" (no mnemonic; Qt shows one "&").
QString escapeMnemonics(const QString& plain);
// The reverse: "Volume && Material" -> "Volume & Material"; a lone "&" (a
// mnemonic mark) is dropped.
QString plainFromMnemonic(const QString& text);

// The most characters of one text a widget lays out: as many as a text field takes, so every
// text the program itself stores shows whole. A longer one (a file placed by hand) is cut
// there with "…", so laying it out stays as quick as for a long name.
inline constexpr qsizetype kMaxShownText = 32767;
QString shownText(const QString& text);

// Texts that a widget paints cut short with "..." show whole in its tooltip.
// Whether `text` in `font` is wider than `width`:
bool isCut(const QString& text, const QFont& font, int width);
// Answers the tooltip event `event` over `widget`: shows `whole` (the texts
// cut short, one a line) or, when it is empty, no tooltip. A tooltip of the
// widget's own wins. True when `event` is a tooltip event (it is taken).
bool showCutTexts(QEvent* event, QWidget* widget, const QStringList& whole);

}  // namespace ui
