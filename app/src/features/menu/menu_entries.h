#pragma once
// The fixed entries of the menu page, in display order, grouped by section.

#include <QColor>
#include <QList>
#include <QString>

namespace venkora {

// The glyph of an entry; the page maps it to the icon set.
enum class MenuIcon {
    SpecialFolder,
    Groups,
    Inventory,
    Calculator,
    Category,
    Ruler,
    Architecture,
    OpenBook,
    SupportAgent,
    Settings,
    Backup,
};

// One menu entry: title, icon, tint, the route it pushes and its subtitle,
// plus the section header it is listed under.
struct MenuData {
    QString section;
    QString title;
    MenuIcon icon;
    QColor colour;
    QString route;
    QString subtitle;
};

// Every entry in display order (sections follow each other in this order).
const QList<MenuData>& menuEntries();

// The section headers in display order.
QList<QString> menuSections();

}  // namespace venkora
