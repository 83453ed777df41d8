#pragma once
// What a screen reader is told about the library's own widgets that Qt does
// not know: a clickable card, list row or expandable card is a button named
// after the first text it shows (its title), unless given an accessible name;
// pressing it is Enter on it.

namespace ui {

// Installs the accessibility factory once; each of those widgets calls it.
void installAccessibleWidgets();

}  // namespace ui
