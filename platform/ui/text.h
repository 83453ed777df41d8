#pragma once
// One rule for "&" in texts: every text given to a platform/ui widget is
// plain, and an "&" in it is shown as "&". Qt's buttons, tabs and menu
// entries read "&" as the mark of a mnemonic (and "&&" as one "&"); the
// widgets here that sit on them store the text escaped and paint it plain.

#include <QString>

namespace ui {

// "Volume & Material" -> "Volume && Material" (no mnemonic; Qt shows one "&").
QString escapeMnemonics(const QString& plain);
// The reverse: "Volume && Material" -> "Volume & Material"; a lone "&" (a
// mnemonic mark) is dropped.
QString plainFromMnemonic(const QString& text);

}  // namespace ui
