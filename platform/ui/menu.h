#pragma once
// A pop-up menu on the theme: a rounded surface-container card, entries in
// on-surface with a hover veil, plain-text labels ("&" shows as "&").
//
//   auto* menu = new ui::Menu(this);
//   QAction* edit = menu->addEntry(ui::icon("edit"), QStringLiteral("Edit & copy"));
//   menu->popupWithin(button->mapToGlobal(QPoint(0, button->height())), fromKeyboard);

#include <QMenu>

namespace ui {

class Menu : public QMenu {
    Q_OBJECT
public:
    explicit Menu(QWidget* parent = nullptr);
    // An entry with a plain-text label.
    QAction* addEntry(const QIcon& icon, const QString& label);
    QAction* addEntry(const QString& label);
    // Shows the menu with its top-left at `globalAt`, moved as far as needed
    // to stand inside the window of its parent. Opened from the keyboard, the
    // first entry (that is not named "delete") is current, so Enter chooses
    // it and the arrows move from it.
    void popupWithin(const QPoint& globalAt, bool fromKeyboard);
};

}  // namespace ui
