#include "ui/menu.h"

#include "ui/text.h"

namespace ui {

Menu::Menu(QWidget* parent) : QMenu(parent) {
    // A window without a frame of its own and with see-through corners, so
    // the rounded card of the application style sheet is all that shows.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

QAction* Menu::addEntry(const QIcon& icon, const QString& label) { return addAction(icon, escapeMnemonics(label)); }
QAction* Menu::addEntry(const QString& label) { return addAction(escapeMnemonics(label)); }

}  // namespace ui
