#include "ui/menu.h"

#include "ui/text.h"

#include <QAction>

#include <algorithm>

namespace ui {

Menu::Menu(QWidget* parent) : QMenu(parent) {
    // A window without a frame of its own and with see-through corners, so
    // the rounded card of the application style sheet is all that shows.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

QAction* Menu::addEntry(const QIcon& icon, const QString& label) { return addAction(icon, escapeMnemonics(label)); }
QAction* Menu::addEntry(const QString& label) { return addAction(escapeMnemonics(label)); }

void Menu::popupWithin(const QPoint& globalAt, bool fromKeyboard) {
    QPoint at = globalAt;
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect window(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        const QSize size = sizeHint();
        at.setX(std::max(window.left(), std::min(at.x(), window.right() + 1 - size.width())));
        at.setY(std::max(window.top(), std::min(at.y(), window.bottom() + 1 - size.height())));
    }
    popup(at);
    if (!fromKeyboard) return;
    // The first entry that does not delete: two Enters never delete.
    for (QAction* a : actions())
        if (a->isEnabled() && a->isVisible() && !a->isSeparator() && a->objectName() != QLatin1String("delete")) {
            setActiveAction(a);
            break;
        }
}

}  // namespace ui
