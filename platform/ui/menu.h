#pragma once
// A pop-up menu on the theme: a rounded surface-container card, entries in
// on-surface with a hover veil, plain-text labels ("&" shows as "&").
//
//   auto* menu = new ui::Menu(this);
//   QAction* edit = menu->addEntry(ui::icon("edit"), QStringLiteral("Edit & copy"));
//   menu->popup(button->mapToGlobal(QPoint(0, button->height())));

#include <QMenu>

namespace ui {

class Menu : public QMenu {
    Q_OBJECT
public:
    explicit Menu(QWidget* parent = nullptr);
    // An entry with a plain-text label.
    QAction* addEntry(const QIcon& icon, const QString& label);
    QAction* addEntry(const QString& label);
};

}  // namespace ui
